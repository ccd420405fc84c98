// Turning catalogue entries into host functions, and the error-message table.
#include <string>

#include "bridge/Manager.h"
#include "host/text.h"
#include "platform/platform.h"

namespace CalvexProperties {
namespace {

Host::ArgumentSections ArgumentSectionOf(std::uint32_t typeCode) {
    switch (typeCode) {
        case TYPE_COMPLEXSCALAR:
            return Host::ArgumentSections::Number;
        case TYPE_COMPLEXARRAY:
            return Host::ArgumentSections::Matrix;
        case TYPE_MCSTRING:
            return Host::ArgumentSections::Text;
        case TYPE_INFILE:
            return Host::ArgumentSections::InputFile;
        default:
            throw Host::MathException(L"Unknown argument type.");
    }
}

// Catalogue texts are stored as UTF-8: all ASCII but the en dash of the
// entries without parameters, which must show as a dash under every code page.
std::wstring CatalogueText(const char* text) { return Host::FromUtf8(text); }

}  // namespace

void Manager::CreateUserFunctionImpl(const tagFUNCTIONINFO* pFuncInfo) {
    const std::uint32_t count = pFuncInfo->nArgs;
    if (count > kMaxArguments)
        throw Host::MathException(CatalogueText(pFuncInfo->lpstrName) + L": " + std::to_wstring(count) +
                                  L" arguments, at most 10 are supported");
    std::vector<Host::ArgumentInfo> arguments;
    arguments.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) arguments.emplace_back(ArgumentSectionOf(pFuncInfo->argType[i]));

    std::wstring parameters = CatalogueText(pFuncInfo->lpstrParameters);
    std::wstring description = parameters.empty() ? L"[...] " : L"[" + parameters + L"] ";
    description += CatalogueText(pFuncInfo->lpstrDescription);
    Host::TermInfo termInfo(CatalogueText(pFuncInfo->lpstrName), Host::TermType::Function, std::move(description),
                            Host::FunctionSections::Unknown, true, std::move(arguments));
    // Both lists grow together: element k of one belongs to element k of the
    // other, so room for both is made before either grows.
    auto makeRoom = [](auto& list) {
        if (list.size() == list.capacity()) list.reserve(list.empty() ? 256 : 2 * list.size());
    };
    makeRoom(Functions);
    makeRoom(TermInfos);
    Functions.emplace_back(pFuncInfo);
    TermInfos.push_back(std::move(termInfo));
}

bool Manager::CreateUserErrorMessageTable(std::uint32_t count, const char* const* table) {
    try {
        for (std::uint32_t i = 0; i < count; ++i)
            ErrorMessages.push_back(platform::DecodeAnsi(table[i], platform::CodePage::System));
    } catch (...) {
        // Only running out of memory gets here; the table stays as far as it got.
    }
    return true;
}

}  // namespace CalvexProperties
