// Our model of the host's plugin interface: just the values and records that
// the bridge and our own hosts use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace Host {

// A failure carried to the host; `Message` is what the user sees.
class MathException : public std::exception {
public:
    explicit MathException(std::wstring message);
    const std::wstring& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::wstring message_;
    std::string utf8_;
};

// The host's extended real number; only its conversion to double is used.
class TInfinity {
public:
    TInfinity() = default;
    explicit TInfinity(double value) : value_(value) {}
    double ToDouble() const { return value_; }

private:
    double value_ = 0.0;
};

enum class EntryKind { Double, Complex, Matrix };

class BaseEntry {
public:
    virtual ~BaseEntry() = default;
    virtual EntryKind Kind() const = 0;
};

// A two-dimensional array indexed [row, column].
template <class T>
class Array2D {
public:
    Array2D() = default;
    Array2D(std::size_t rows, std::size_t cols) : rows_(rows), cols_(cols), items_(rows * cols) {}
    std::size_t GetLength(int dimension) const { return dimension == 0 ? rows_ : cols_; }
    T& operator()(std::size_t row, std::size_t col) { return items_[row * cols_ + col]; }
    const T& operator()(std::size_t row, std::size_t col) const { return items_[row * cols_ + col]; }

private:
    std::size_t rows_ = 0, cols_ = 0;
    std::vector<T> items_;
};

class TDouble;
class TComplex;
class TMatrix;

// A host number: wraps one value in `obj`.
class TNumber {
public:
    TNumber();  // the number 0
    TNumber(TDouble value);
    TNumber(TComplex value);
    TNumber(TMatrix value);

    // Any number yields a complex value; a text value or a matrix that is not
    // 1 x 1 raises MathException.
    TComplex ToComplex() const;
    // A single number becomes a 1 x 1 matrix; a text value raises.
    TMatrix ToMatrix() const;

    std::shared_ptr<const BaseEntry> obj;
};

// A plain number, or a text value when `isText` is set; `Text` then holds the
// characters with their enclosing double quotes.
class TDouble final : public BaseEntry {
public:
    explicit TDouble(double value) : D(value) {}
    explicit TDouble(std::wstring text) : isText(true), Text(std::move(text)) {}
    EntryKind Kind() const override { return EntryKind::Double; }

    double D = 0.0;
    bool isText = false;
    std::wstring Text;
};

class TComplex final : public BaseEntry {
public:
    TComplex(double re, double im) : Re(re), Im(im) {}
    EntryKind Kind() const override { return EntryKind::Complex; }

    TInfinity Re, Im;
};

// The elements of a matrix. While every element is a plain number they are
// complex values in one block, real and imaginary part side by side, row by
// row: 16 bytes an element rather than a boxed TNumber each. Storing a text
// or a matrix boxes every element from then on. Elements are reached through
// light references: one reads back its complex value as stored, and as a
// TNumber a plain number is a TDouble when its imaginary part is +0 and a
// TComplex otherwise (both print alike).
template <>
class Array2D<TNumber> {
public:
    class ConstElement {
    public:
        ConstElement(const Array2D& array, std::size_t index) : array_(&array), index_(index) {}
        TComplex ToComplex() const {
            if (array_->boxed_) return array_->boxedItems_[index_].ToComplex();
            return TComplex(array_->numbers_[2 * index_], array_->numbers_[2 * index_ + 1]);
        }
        TMatrix ToMatrix() const;
        operator TNumber() const;

    protected:
        const Array2D* array_;
        std::size_t index_;
    };

    class Element : public ConstElement {
    public:
        Element(Array2D& array, std::size_t index) : ConstElement(array, index) {}
        Element(const Element&) = default;
        // Assignments store the value, as into a TNumber&.
        Element& operator=(const Element& other) { return *this = static_cast<TNumber>(other); }
        Element& operator=(const ConstElement& other) { return *this = static_cast<TNumber>(other); }
        Element& operator=(const TComplex& value) {
            if (Self().boxed_) return *this = TNumber(value);
            Self().SetNumber(index_, value.Re.ToDouble(), value.Im.ToDouble());
            return *this;
        }
        Element& operator=(const TDouble& value) {
            if (Self().boxed_ || value.isText) return *this = TNumber(value);
            Self().SetNumber(index_, value.D, 0.0);
            return *this;
        }
        Element& operator=(const TNumber& value);
        Element& operator=(TNumber&& value);

    private:
        Array2D& Self() const { return const_cast<Array2D&>(*array_); }
    };

    Array2D() = default;
    Array2D(std::size_t rows, std::size_t cols);  // every element the number 0
    // Adopts `interleaved`: 2 * rows * cols values, the real and imaginary
    // part of each element, row by row.
    Array2D(std::size_t rows, std::size_t cols, std::vector<double> interleaved);

    std::size_t GetLength(int dimension) const { return dimension == 0 ? rows_ : cols_; }
    Element operator()(std::size_t row, std::size_t col) { return Element(*this, row * cols_ + col); }
    ConstElement operator()(std::size_t row, std::size_t col) const { return ConstElement(*this, row * cols_ + col); }

    // Whether every element is a plain number, held as Interleaved() shows.
    bool HoldsNumbers() const { return !boxed_; }
    // The 2 * rows * cols parts, row by row; only while HoldsNumbers().
    const double* Interleaved() const { return numbers_.data(); }
    double* Interleaved() { return numbers_.data(); }

private:
    void SetNumber(std::size_t index, double re, double im) {
        numbers_[2 * index] = re;
        numbers_[2 * index + 1] = im;
    }
    void Box();
    template <class Value>
    void Store(std::size_t index, Value&& value);

    std::size_t rows_ = 0, cols_ = 0;
    bool boxed_ = false;
    std::vector<double> numbers_;      // while !boxed_
    std::vector<TNumber> boxedItems_;  // once boxed_
};

class TMatrix final : public BaseEntry {
public:
    explicit TMatrix(Array2D<TNumber> values);
    EntryKind Kind() const override { return EntryKind::Matrix; }

    Array2D<TNumber> unit;
};

// A worksheet call: the function's name and its number of arguments.
struct Term {
    std::wstring Text;
    int ArgsCount = 0;
};

// The host's enumerations; the bridge passes the numeric values only.
enum class ArgumentSections : std::uint32_t {
    Number = 0x1,
    Text = 0x8,
    Matrix = 0x400,
    InputFile = 0x2000,
};
enum class TermType : std::uint32_t { Function = 3 };
enum class FunctionSections : std::uint32_t { Unknown = 0 };

struct ArgumentInfo {
    explicit ArgumentInfo(ArgumentSections section) : Section(section) {}
    ArgumentSections Section;
};

struct TermInfo {
    TermInfo(std::wstring name, TermType type, std::wstring description, FunctionSections sections, bool flag,
             std::vector<ArgumentInfo> arguments)
        : Name(std::move(name)),
          Type(type),
          Description(std::move(description)),
          Sections(sections),
          Flag(flag),
          Arguments(std::move(arguments)) {}

    std::wstring Name;
    TermType Type;
    std::wstring Description;
    FunctionSections Sections;
    bool Flag;
    std::vector<ArgumentInfo> Arguments;
};

}  // namespace Host
