#include "host/host.h"

#include "host/text.h"

namespace Host {

MathException::MathException(std::wstring message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

TMatrix::TMatrix(Array2D<TNumber> values) : unit(std::move(values)) {}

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
