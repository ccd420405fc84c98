#include "cli/math_functions.h"

#include <charconv>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <system_error>

#include "cli/printer.h"
#include "cli/values.h"
#include "host/text.h"

namespace cli {
namespace {

using Host::MathException;
using Host::TNumber;

// Decimal places round() accepts: past them nothing of a double is left, or
// nothing changes.
constexpr int kMostPlaces = 400;

class Failure {
public:
    Failure(std::wstring_view name, std::size_t column)
        : prefix_(std::wstring(name) + L" at column " + std::to_wstring(column) + L": ") {}
    [[noreturn]] void operator()(const std::wstring& detail) const { throw MathException(prefix_ + detail); }

private:
    std::wstring prefix_;
};

// A number argument as a complex number; `real` tells whether it was one.
std::complex<double> NumberArgument(const TNumber& value, const wchar_t* label, const Failure& fail, bool& real) {
    if (IsText(value) || value.obj->Kind() == Host::EntryKind::Matrix)
        fail(std::wstring(label) + L" must be a number, not " + KindName(value));
    const Host::TComplex complex = value.ToComplex();
    real = complex.Im.ToDouble() == 0;  // as the operators take it: the bridge's results are complex
    return {complex.Re.ToDouble(), complex.Im.ToDouble()};
}

double RealArgument(const TNumber& value, const wchar_t* label, const Failure& fail) {
    double number = 0;
    if (!RealValue(value, number))
        fail(std::wstring(label) + L" must be a real number, not " +
             (IsText(value) || value.obj->Kind() == Host::EntryKind::Matrix ? KindName(value)
                                                                            : Host::FromUtf8(FormatValue(value))));
    return number;
}

TNumber Real(double value) { return TNumber(Host::TDouble(value)); }

TNumber Complex(std::complex<double> z) { return TNumber(Host::TComplex(z.real(), z.imag())); }

// One argument: real numbers stay real, complex ones take the complex form.
TNumber Unary(std::wstring_view name, const std::vector<TNumber>& args, const Failure& fail) {
    if (args.size() != 1) fail(L"needs one number, not " + std::to_wstring(args.size()) + L" argument(s)");
    bool real = true;
    const std::complex<double> z = NumberArgument(args[0], L"x", fail, real);
    if (name == L"abs") return Real(real ? std::fabs(z.real()) : std::abs(z));
    if (real) {
        const double x = z.real();
        if (name == L"sqrt") return Real(std::sqrt(x));
        if (name == L"exp") return Real(std::exp(x));
        if (name == L"ln") return Real(std::log(x));
        return Real(std::log10(x));
    }
    if (name == L"sqrt") return Complex(std::sqrt(z));
    if (name == L"exp") return Complex(std::exp(z));
    if (name == L"ln") return Complex(std::log(z));
    return Complex(std::log10(z));
}

// min and max of numbers and of the elements of matrices of numbers; a nan
// among them is the result, as IEEE's minimum and maximum have it, so that a
// failed value is never passed over.
TNumber Extreme(bool largest, const std::vector<TNumber>& args, const Failure& fail) {
    if (args.empty()) fail(L"needs at least one number");
    double result = 0;
    bool first = true;
    auto take = [&](double x) {
        if (first || std::isnan(x)) {
            if (first || !std::isnan(result)) result = x;
        } else if (!std::isnan(result)) {
            // Of 0 and -0, min takes -0 and max 0.
            if (largest ? x > result : x < result)
                result = x;
            else if (x == 0 && result == 0 && std::signbit(x) != largest)
                result = x;
        }
        first = false;
    };
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::wstring label = L"argument " + std::to_wstring(k + 1);
        if (args[k].obj->Kind() != Host::EntryKind::Matrix) {
            take(RealArgument(args[k], label.c_str(), fail));
            continue;
        }
        const auto& unit = static_cast<const Host::TMatrix&>(*args[k].obj).unit;
        for (std::size_t row = 0; row < unit.GetLength(0); ++row)
            for (std::size_t col = 0; col < unit.GetLength(1); ++col) {
                const std::wstring where =
                    label + L" row " + std::to_wstring(row + 1) + L", column " + std::to_wstring(col + 1);
                take(RealArgument(static_cast<TNumber>(unit(row, col)), where.c_str(), fail));
            }
    }
    if (first) fail(L"needs at least one number, and its matrices are empty");
    return Real(result);
}

TNumber Round(const std::vector<TNumber>& args, const Failure& fail) {
    if (args.size() != 1 && args.size() != 2)
        fail(L"needs x and the number of decimal places, not " + std::to_wstring(args.size()) + L" argument(s)");
    const double x = RealArgument(args[0], L"x", fail);
    double places = 0;
    if (args.size() == 2) {
        places = RealArgument(args[1], L"digits", fail);
        if (places != std::floor(places) || std::fabs(places) > kMostPlaces)
            fail(L"digits must be a whole number from -" + std::to_wstring(kMostPlaces) + L" to " +
                 std::to_wstring(kMostPlaces) + L", not " + Host::FromUtf8(FormatDouble(places)));
    }
    return Real(RoundTo(x, static_cast<int>(places)));
}

constexpr const wchar_t* kUnary[] = {L"sqrt", L"exp", L"ln", L"log10", L"abs"};

}  // namespace

double RoundTo(double value, int digits) {
    if (!std::isfinite(value) || value == 0) return value;
    // Every digit of the double: at most 1074 after the point, 309 before.
    char text[1500];
    auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed, 1100);
    if (written.ec != std::errc()) return value;
    std::string decimal(text, written.ptr);
    const std::size_t point = decimal.find('.');
    std::string mantissa = decimal.substr(0, point) + decimal.substr(point + 1);
    long whole = static_cast<long>(point);  // digits before the point
    const long kept = whole + digits;       // of the mantissa
    if (kept < 0) return std::copysign(0.0, value);
    if (kept >= static_cast<long>(mantissa.size())) return value;
    const bool up = mantissa[static_cast<std::size_t>(kept)] >= '5';
    mantissa.resize(static_cast<std::size_t>(kept));
    if (up) {
        long at = kept - 1;
        for (; at >= 0 && mantissa[static_cast<std::size_t>(at)] == '9'; --at)
            mantissa[static_cast<std::size_t>(at)] = '0';
        if (at >= 0) {
            ++mantissa[static_cast<std::size_t>(at)];
        } else {
            mantissa.insert(mantissa.begin(), '1');
            ++whole;
        }
    }
    if (mantissa.empty() || mantissa.find_first_not_of('0') == std::string::npos) return std::copysign(0.0, value);
    const std::string scientific = mantissa + "e" + std::to_string(whole - static_cast<long>(mantissa.size()));
    double rounded = 0;
    auto [end, error] = std::from_chars(scientific.data(), scientific.data() + scientific.size(), rounded);
    (void)end;
    if (error == std::errc::result_out_of_range) rounded = std::numeric_limits<double>::infinity();
    return std::copysign(rounded, value);
}

bool IsMathFunction(std::wstring_view name) {
    for (const wchar_t* function : kUnary)
        if (name == function) return true;
    return name == L"min" || name == L"max" || name == L"round";
}

TNumber CallMathFunction(std::wstring_view name, const std::vector<TNumber>& args, std::size_t column) {
    const Failure fail(name, column);
    if (name == L"min" || name == L"max") return Extreme(name == L"max", args, fail);
    if (name == L"round") return Round(args, fail);
    return Unary(name, args, fail);
}

}  // namespace cli
