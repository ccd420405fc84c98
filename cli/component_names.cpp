/*
 * Turns a component's name into its numeric code by asking the property library, through the
 * caller's function callback, for the name of code 1, 2 and so on until one matches. No list is
 * kept between calls, so each lookup asks again. When no name matches, those gathered on the way
 * go through an edit-distance search, and the closest are listed in the exception's message.
 */
#include "cli/component_names.h"

#include <algorithm>
#include <cmath>

#include "cli/values.h"

namespace cli {
namespace {

using Host::MathException;
using Host::TNumber;

constexpr std::size_t kMostNearNames = 5;
// More codes than any component table holds: a library that says otherwise
// is not asked for each.
constexpr double kMostCodes = 100000;

// Only A to Z change; any other letter must match exactly as written.
std::wstring Lower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return lower;
}

// Counts the single-letter insertions, deletions and substitutions that turn `a` into `b`, holding
// two rows of the table: "propane" to "propene" is 1.
std::size_t EditDistance(const std::wstring& a, const std::wstring& b) {
    std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
        // The finished row becomes `previous`, which is why the result is read from there; with an
        // empty `a` it is still the first row, giving b's length.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// The library's text result without its quotes; empty for anything else.
std::wstring TextResult(const TNumber& value) {
    if (!IsText(value)) return {};
    const std::wstring& text = static_cast<const Host::TDouble&>(*value.obj).Text;
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

std::vector<std::wstring> NearNames(std::wstring_view name, const std::vector<std::wstring>& names) {
    const std::wstring wanted = Lower(name);
    // A third of the name's letters may differ, and always two.
    const std::size_t allowed = std::max<std::size_t>(2, wanted.size() / 3);
    std::vector<std::pair<std::size_t, std::wstring>> near;
    for (const std::wstring& candidate : names) {
        const std::wstring lower = Lower(candidate);
        // An empty string is found in every name, so it would otherwise count as contained.
        if (lower.empty()) continue;
        std::size_t distance = EditDistance(wanted, lower);
        const bool contained =
            !wanted.empty() && (lower.find(wanted) != std::wstring::npos || wanted.find(lower) != std::wstring::npos);
        // Containment admits a name beyond the limit but ranks it at the limit: "butane" is 3
        // edits from "isobutane" with 2 allowed, so it is listed at 2.
        if (distance <= allowed || contained)
            near.emplace_back(contained ? std::min(distance, allowed) : distance, candidate);
    }
    // Stable, so equally distant names stay in the order given, here that of their codes.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::wstring> result;
    for (std::size_t k = 0; k < near.size() && k < kMostNearNames; ++k) result.push_back(near[k].second);
    return result;
}

TNumber ComponentCode(const std::vector<TNumber>& args, std::size_t column, const FunctionCall& call) {
    const std::wstring function = L"comp at column " + std::to_wstring(column) + L": ";
    if (args.size() != 1 || !IsText(args[0]))
        throw MathException(function + L"needs a component's name as a text, such as comp(\"propane\")");
    const std::wstring name = TextResult(args[0]);
    auto ask = [&](const wchar_t* export_, TNumber argument, TNumber& result) {
        return call && call(Host::Term{export_, 1}, std::vector<TNumber>{std::move(argument)}, result);
    };
    TNumber count;
    double codes = 0;
    // The range test is negated as a whole so that a NaN count fails it too.
    if (!ask(L"mc_getFCNr", TNumber(Host::TDouble(std::wstring(L"\"\""))), count) || !RealValue(count, codes) ||
        !(codes >= 0 && codes <= kMostCodes))
        throw MathException(function + L"the property library does not say how many components it has (mc_getFCNr)");
    const std::wstring wanted = Lower(name);
    std::vector<std::wstring> names;
    for (double code = 1; code <= codes; ++code) {
        TNumber result;
        if (!ask(L"mc_CompN", TNumber(Host::TDouble(code)), result))
            throw MathException(function + L"the property library has no mc_CompN");
        names.push_back(TextResult(result));
        // The first match wins when names repeat. A code without a text name is held as empty,
        // which an empty `wanted` must not match.
        if (Lower(names.back()) == wanted && !wanted.empty()) return TNumber(Host::TDouble(code));
    }
    std::wstring message = function + L"no component is named \"" + name + L"\"";
    const std::vector<std::wstring> near = NearNames(name, names);
    for (std::size_t k = 0; k < near.size(); ++k) message += (k == 0 ? L"; near names: \"" : L", \"") + near[k] + L"\"";
    if (near.empty())
        message += L" (mc_CompN(1) to mc_CompN(" + std::to_wstring(static_cast<long>(codes)) + L") name the " +
                   std::to_wstring(static_cast<long>(codes)) + L" components)";
    throw MathException(message);
}

}  // namespace cli
