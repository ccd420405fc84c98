// One worksheet call: host values in, the wrapper called, the host value out.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "bridge/Manager.h"
#include "host/text.h"
#include "platform/platform.h"

namespace CalvexProperties {
namespace {

using Host::MathException;

void* AllocateRecord(std::size_t size) {
    void* block = std::calloc(1, size);
    if (block == nullptr) throw MathException(L"insufficient memory");
    return block;
}

// The text buffer of a string argument. The property library may keep the
// pointer (a stream label, say), so once a wrapper has seen it the bridge
// never releases it, unless it is a placeholder (CallRecords). Kept out of
// line: the leak checks name this function.
[[gnu::noinline]] char* MakeStringArgumentBuffer(const std::string& text) {
    auto* buffer = static_cast<char*>(AllocateRecord(text.size() + 1));
    std::memcpy(buffer, text.data(), text.size());
    return buffer;
}

// The name test must not allocate: the catalogue's names are ASCII and compare
// unit by unit; a name with other bytes is decoded first.
bool NameMatches(const char* name, const std::wstring& text) {
    const std::size_t length = text.size();
    const wchar_t* units = text.data();
    // A byte of 0 (the end) or of 0x80 and above (not ASCII) stops the fast loop.
    auto plainAscii = [](char c) { return static_cast<signed char>(c) > 0; };
    // Every name begins with "mc_", so the fourth character tells most apart.
    if (length > 3 && plainAscii(name[0]) && plainAscii(name[1]) && plainAscii(name[2]) && plainAscii(name[3]) &&
        static_cast<std::uint32_t>(units[3]) != static_cast<unsigned char>(name[3]))
        return false;
    std::size_t i = 0;
    while (i < length && plainAscii(name[i]) &&
           static_cast<std::uint32_t>(units[i]) == static_cast<unsigned char>(name[i]))
        ++i;
    if (static_cast<unsigned char>(name[i]) >= 0x80)
        return platform::DecodeAnsi(name, platform::CodePage::Thread) == text;
    return i == length && name[i] == '\0';
}

std::wstring Hexadecimal32(std::uint32_t value) {
    const FormatArg values[] = {value};
    return FormatText(L"{0:X}", values);
}

// A function whose export takes no parameter is offered with one text
// argument, its parameter text an en dash, which the wrapper never reads.
bool TakesOnlyAPlaceholder(const FunctionInfo& function) {
    return function.nArgs == 1 && function.argType[0] == TYPE_MCSTRING && function.lpstrParameters != nullptr &&
           std::strcmp(function.lpstrParameters, "\xE2\x80\x93") == 0;
}

// The records and buffers of one call. Whatever happens, the destructor
// releases them, except string-argument texts once the wrapper has run.
class CallRecords {
public:
    explicit CallRecords(const FunctionInfo& function)
        : function_(function), placeholderOnly_(TakesOnlyAPlaceholder(function)) {}
    CallRecords(const CallRecords&) = delete;
    CallRecords& operator=(const CallRecords&) = delete;
    ~CallRecords() {
        Release(slots_[0], function_.returnType, true);
        for (std::uint32_t k = 1; k <= made_; ++k) Release(slots_[k], function_.argType[k - 1], false);
    }

    void* slots_[kMaxArguments + 1] = {};
    std::uint32_t made_ = 0;  // argument slots filled so far
    bool called_ = false;     // the wrapper has seen the arguments

private:
    void Release(void* slot, std::uint32_t type, bool isResult) {
        if (slot == nullptr) return;
        if (type == TYPE_COMPLEXARRAY) {
            auto* array = static_cast<tagCOMPLEXARRAY*>(slot);
            Manager::MathcadArrayFree(array);
        } else if (type == TYPE_MCSTRING && !isResult && (!called_ || placeholderOnly_)) {
            // A placeholder's text never reaches the library, so nothing can
            // hold it: kept, it would cost a heap block on every call.
            std::free(static_cast<tagMCSTRING*>(slot)->text);
        }
        // A result's text belongs to the property library.
        std::free(slot);
    }

    const FunctionInfo& function_;
    const bool placeholderOnly_;
};

void* MakeResultRecord(std::uint32_t returnType) {
    switch (returnType) {
        case TYPE_COMPLEXSCALAR: {
            auto* scalar = static_cast<tagCOMPLEXSCALAR*>(AllocateRecord(sizeof(tagCOMPLEXSCALAR)));
            scalar->re = 0.0;
            scalar->im = 0.0;
            return scalar;
        }
        case TYPE_COMPLEXARRAY:
            return AllocateRecord(sizeof(tagCOMPLEXARRAY));
        case TYPE_MCSTRING:
            return AllocateRecord(sizeof(tagMCSTRING));
        case TYPE_INFILE:
            throw MathException(L"INFILE type as returned value is not supported: " + Hexadecimal32(returnType));
        default:
            throw MathException(L"Unknown type of return parameter: " + Hexadecimal32(returnType));
    }
}

void* MakeScalarArgument(const Host::TNumber& arg) {
    Host::TComplex value = arg.ToComplex();
    auto* scalar = static_cast<tagCOMPLEXSCALAR*>(AllocateRecord(sizeof(tagCOMPLEXSCALAR)));
    scalar->re = value.Re.ToDouble();
    scalar->im = value.Im.ToDouble();
    return scalar;
}

// `record` is filled in place so that the caller owns it before its columns exist.
void FillArrayArgument(const Host::TNumber& arg, tagCOMPLEXARRAY* record) {
    // A matrix is read where it lies; only a single number becomes one.
    std::optional<Host::TMatrix> single;
    const Host::TMatrix& matrix = arg.obj->Kind() == Host::EntryKind::Matrix
                                      ? static_cast<const Host::TMatrix&>(*arg.obj)
                                      : single.emplace(arg.ToMatrix());
    const auto& unit = matrix.unit;
    const std::size_t rows = unit.GetLength(0), cols = unit.GetLength(1);
    if (rows > 0xFFFFFFFFu || cols > 0xFFFFFFFFu) throw MathException(L"insufficient memory");
    if (unit.HoldsNumbers()) {
        // Row by row, real and imaginary part side by side.
        const double* parts = unit.Interleaved();
        bool needImaginary = false;
        for (std::size_t k = 1; k < 2 * rows * cols && !needImaginary; k += 2)
            needImaginary = !(parts[k] == 0.0);  // NaN counts as non-zero
        if (!Manager::MathcadArrayAllocate(record, static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(cols),
                                           true, needImaginary))
            throw MathException(L"insufficient memory");
        const std::size_t stride = 2 * cols;
        for (std::size_t c = 0; c < cols; ++c) {
            double* re = record->reCols[c];
            for (std::size_t r = 0; r < rows; ++r) re[r] = parts[r * stride + 2 * c];
            if (!needImaginary) continue;
            double* im = record->imCols[c];
            for (std::size_t r = 0; r < rows; ++r) im[r] = parts[r * stride + 2 * c + 1];
        }
        return;
    }
    // Boxed elements: a text, or a matrix that is not 1 x 1, raises in its own conversion.
    bool needImaginary = false;
    for (std::size_t r = 0; r < rows && !needImaginary; ++r)
        for (std::size_t c = 0; c < cols && !needImaginary; ++c)
            needImaginary = !(unit(r, c).ToComplex().Im.ToDouble() == 0.0);  // NaN counts as non-zero
    if (!Manager::MathcadArrayAllocate(record, static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(cols), true,
                                       needImaginary))
        throw MathException(L"insufficient memory");
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < cols; ++c) {
            Host::TComplex element = unit(r, c).ToComplex();
            record->reCols[c][r] = element.Re.ToDouble();
            if (needImaginary) record->imCols[c][r] = element.Im.ToDouble();
        }
    }
}

std::string StringArgumentText(const Host::TNumber& arg, std::uint32_t position) {
    if (arg.obj->Kind() != Host::EntryKind::Double)
        throw MathException(L"arg[" + std::to_wstring(position) + L"] is not a string.");
    const auto& text = static_cast<const Host::TDouble&>(*arg.obj);
    if (!text.isText) throw MathException(L"var[" + std::to_wstring(position) + L"] is not a string.");
    std::size_t first = text.Text.find_first_not_of(L'"');
    if (first == std::wstring::npos) return {};
    std::size_t last = text.Text.find_last_not_of(L'"');
    return platform::EncodeAnsi(std::wstring_view(text.Text).substr(first, last - first + 1),
                                platform::CodePage::Thread);
}

template <std::size_t... I>
std::intptr_t CallWrapper(MCFUNCTION wrapper, void* const* slots, std::index_sequence<I...>) {
    using Wrapper = std::intptr_t (*)(void*, decltype((void)I, static_cast<void*>(nullptr))...);
    return reinterpret_cast<Wrapper>(reinterpret_cast<void (*)()>(wrapper))(slots[0], slots[I + 1]...);
}

std::intptr_t CallWithArguments(MCFUNCTION wrapper, std::uint32_t count, void* const* slots) {
    switch (count) {
        case 1:
            return CallWrapper(wrapper, slots, std::make_index_sequence<1>());
        case 2:
            return CallWrapper(wrapper, slots, std::make_index_sequence<2>());
        case 3:
            return CallWrapper(wrapper, slots, std::make_index_sequence<3>());
        case 4:
            return CallWrapper(wrapper, slots, std::make_index_sequence<4>());
        case 5:
            return CallWrapper(wrapper, slots, std::make_index_sequence<5>());
        case 6:
            return CallWrapper(wrapper, slots, std::make_index_sequence<6>());
        case 7:
            return CallWrapper(wrapper, slots, std::make_index_sequence<7>());
        case 8:
            return CallWrapper(wrapper, slots, std::make_index_sequence<8>());
        case 9:
            return CallWrapper(wrapper, slots, std::make_index_sequence<9>());
        case 10:
            return CallWrapper(wrapper, slots, std::make_index_sequence<10>());
        default:
            return 0;  // refused before any record is made
    }
}

std::wstring ErrorCodeMessage(std::intptr_t code, const std::vector<std::wstring>& messages) {
    const unsigned index = ErrorMessageIndex(code), position = ErrorArgumentPosition(code);
    if (index == 0 || index > messages.size()) {
        const FormatArg values[] = {static_cast<std::int32_t>(static_cast<std::uint32_t>(code))};
        return FormatText(L"Error in mathcad efi function: {0:X}", values);
    }
    std::wstring message = messages[index - 1];
    if (position != 0) message += L": [" + std::to_wstring(position) + L"]";
    return message;
}

Host::TNumber ConvertResult(const void* record, std::uint32_t returnType) {
    switch (returnType) {
        case TYPE_COMPLEXSCALAR: {
            const auto* scalar = static_cast<const tagCOMPLEXSCALAR*>(record);
            return Host::TComplex(scalar->re, scalar->im);
        }
        case TYPE_COMPLEXARRAY: {
            const auto* array = static_cast<const tagCOMPLEXARRAY*>(record);
            const auto rows = static_cast<std::int32_t>(array->rows), cols = static_cast<std::int32_t>(array->cols);
            if (rows < 0 || cols < 0) throw MathException(L"insufficient memory");
            const auto rowCount = static_cast<std::size_t>(rows), colCount = static_cast<std::size_t>(cols);
            // Starts as zeros: a missing table leaves its parts 0.
            Host::Array2D<Host::TNumber> values(rowCount, colCount);
            double* parts = values.Interleaved();
            const std::size_t stride = 2 * colCount;
            for (std::size_t part = 0; part < 2; ++part) {
                double* const* columns = part == 0 ? array->reCols : array->imCols;
                if (columns == nullptr) continue;
                for (std::size_t c = 0; c < colCount; ++c) {
                    const double* column = columns[c];
                    for (std::size_t r = 0; r < rowCount; ++r) parts[r * stride + 2 * c + part] = column[r];
                }
            }
            return Host::TMatrix(std::move(values));
        }
        default: {
            const char* text = static_cast<const tagMCSTRING*>(record)->text;
            std::wstring decoded = text != nullptr ? platform::DecodeAnsi(text, platform::CodePage::Thread) : L"";
            return Host::TDouble(L"\"" + decoded + L"\"");
        }
    }
}

}  // namespace

bool Manager::NumericEvaluationImpl(const Host::Term& value, const std::vector<Host::TNumber>& args,
                                    Host::TNumber& result) {
    const FunctionInfo* function = nullptr;
    for (const FunctionInfo& candidate : Functions) {
        if (candidate.lpstrName != nullptr && static_cast<std::int64_t>(candidate.nArgs) == value.ArgsCount &&
            NameMatches(candidate.lpstrName, value.Text)) {
            function = &candidate;
            break;
        }
    }
    if (function == nullptr) return false;

    const std::uint32_t count = function->nArgs;
    if (count == 0 || count > kMaxArguments)
        throw MathException(value.Text + L": " + std::to_wstring(count) +
                            L" arguments registered, a function takes 1 to 10");
    if (args.size() < count)
        throw MathException(value.Text + L": " + std::to_wstring(count) + L" arguments expected, " +
                            std::to_wstring(args.size()) + L" given");

    CallRecords call(*function);
    call.slots_[0] = MakeResultRecord(function->returnType);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Host::TNumber& arg = args[i];
        void*& slot = call.slots_[i + 1];
        switch (const std::uint32_t type = function->argType[i]) {
            case TYPE_COMPLEXSCALAR:
                slot = MakeScalarArgument(arg);
                break;
            case TYPE_COMPLEXARRAY:
                slot = AllocateRecord(sizeof(tagCOMPLEXARRAY));
                call.made_ = i + 1;
                FillArrayArgument(arg, static_cast<tagCOMPLEXARRAY*>(slot));
                break;
            case TYPE_MCSTRING: {
                std::string text = StringArgumentText(arg, i);
                slot = AllocateRecord(sizeof(tagMCSTRING));
                call.made_ = i + 1;
                static_cast<tagMCSTRING*>(slot)->text = MakeStringArgumentBuffer(text);
                break;
            }
            case TYPE_INFILE:
                slot = MakeStringArgumentBuffer(StringArgumentText(arg, i));
                break;
            default: {
                const FormatArg values[] = {static_cast<std::int32_t>(i), type};
                throw MathException(FormatText(L"Unknown type of parameter [{0:D}]: {1:X}", values));
            }
        }
        call.made_ = i + 1;
    }

    call.called_ = true;
    std::intptr_t code = 0;
    try {
        code = CallWithArguments(function->lpfnMyCFunction, count, call.slots_);
    } catch (const WrapperFailure& refusal) {
        throw MathException(Host::FromUtf8(refusal.what()));
    }
    if (code != 0) throw MathException(ErrorCodeMessage(code, ErrorMessages));
    result = ConvertResult(call.slots_[0], function->returnType);
    return true;
}

}  // namespace CalvexProperties
