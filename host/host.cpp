#include "host/host.h"

#include <bit>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

#include "host/text.h"

namespace Host {

MathException::MathException(std::wstring message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

TMatrix::TMatrix(Array2D<TNumber> values) : unit(std::move(values)) {}

namespace {

// The parts of rows x cols elements; a count no vector can hold is memory
// that cannot be had.
std::size_t PartCount(std::size_t rows, std::size_t cols) {
    const std::size_t most = std::vector<double>().max_size() / 2;
    if (cols != 0 && rows > most / cols) throw std::bad_alloc();
    return 2 * rows * cols;
}

TNumber NumberOf(double re, double im) {
    if (std::bit_cast<std::uint64_t>(im) != 0) return TComplex(re, im);
    if (std::bit_cast<std::uint64_t>(re) == 0) return TNumber();  // the shared zero
    return TDouble(re);
}

bool IsPlainNumber(const TNumber& value) {
    const EntryKind kind = value.obj->Kind();
    return kind == EntryKind::Complex || (kind == EntryKind::Double && !static_cast<const TDouble&>(*value.obj).isText);
}

}  // namespace

Array2D<TNumber>::Array2D(std::size_t rows, std::size_t cols)
    : rows_(rows), cols_(cols), numbers_(PartCount(rows, cols)) {}

Array2D<TNumber>::Array2D(std::size_t rows, std::size_t cols, std::vector<double> interleaved)
    : rows_(rows), cols_(cols), numbers_(std::move(interleaved)) {
    if (numbers_.size() != PartCount(rows, cols)) throw std::length_error("Array2D: parts do not match the shape");
}

void Array2D<TNumber>::Box() {
    std::vector<TNumber> items;
    items.reserve(numbers_.size() / 2);
    for (std::size_t k = 0; k < numbers_.size(); k += 2) items.push_back(NumberOf(numbers_[k], numbers_[k + 1]));
    boxedItems_ = std::move(items);
    std::vector<double>().swap(numbers_);
    boxed_ = true;
}

TMatrix Array2D<TNumber>::ConstElement::ToMatrix() const { return static_cast<TNumber>(*this).ToMatrix(); }

Array2D<TNumber>::ConstElement::operator TNumber() const {
    if (array_->boxed_) return array_->boxedItems_[index_];
    return NumberOf(array_->numbers_[2 * index_], array_->numbers_[2 * index_ + 1]);
}

template <class Value>
void Array2D<TNumber>::Store(std::size_t index, Value&& value) {
    if (!boxed_) {
        if (IsPlainNumber(value)) {
            const TComplex number = value.ToComplex();
            SetNumber(index, number.Re.ToDouble(), number.Im.ToDouble());
            return;
        }
        Box();
    }
    boxedItems_[index] = std::forward<Value>(value);
}

Array2D<TNumber>::Element& Array2D<TNumber>::Element::operator=(const TNumber& value) {
    Self().Store(index_, value);
    return *this;
}

Array2D<TNumber>::Element& Array2D<TNumber>::Element::operator=(TNumber&& value) {
    Self().Store(index_, std::move(value));
    return *this;
}

// Every default number shares one zero: hosts make many placeholders.
TNumber::TNumber() {
    static const std::shared_ptr<const BaseEntry> zero = std::make_shared<const TDouble>(0.0);
    obj = zero;
}
TNumber::TNumber(TDouble value) : obj(std::make_shared<const TDouble>(std::move(value))) {}
TNumber::TNumber(TComplex value) : obj(std::make_shared<const TComplex>(value)) {}
TNumber::TNumber(TMatrix value) : obj(std::make_shared<const TMatrix>(std::move(value))) {}

TComplex TNumber::ToComplex() const {
    switch (obj->Kind()) {
        case EntryKind::Double: {
            const auto& number = static_cast<const TDouble&>(*obj);
            if (number.isText) throw MathException(L"a text value is not a number");
            return TComplex(number.D, 0.0);
        }
        case EntryKind::Complex:
            return static_cast<const TComplex&>(*obj);
        case EntryKind::Matrix: {
            const auto& matrix = static_cast<const TMatrix&>(*obj);
            if (matrix.unit.GetLength(0) != 1 || matrix.unit.GetLength(1) != 1)
                throw MathException(L"a matrix is not a number");
            return matrix.unit(0, 0).ToComplex();
        }
    }
    throw MathException(L"unknown kind of value");
}

TMatrix TNumber::ToMatrix() const {
    if (obj->Kind() == EntryKind::Matrix) return static_cast<const TMatrix&>(*obj);
    Array2D<TNumber> single(1, 1);
    single(0, 0) = TNumber(ToComplex());
    return TMatrix(std::move(single));
}

}  // namespace Host
