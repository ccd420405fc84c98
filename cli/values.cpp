#include "cli/values.h"

namespace cli {

bool IsText(const Host::TNumber& value) {
    return value.obj->Kind() == Host::EntryKind::Double && static_cast<const Host::TDouble&>(*value.obj).isText;
}

std::wstring KindName(const Host::TNumber& value) {
    if (IsText(value)) return L"a text";
    return value.obj->Kind() == Host::EntryKind::Matrix ? L"a matrix" : L"a number";
}

bool RealValue(const Host::TNumber& value, double& number) {
    if (IsText(value) || value.obj->Kind() == Host::EntryKind::Matrix) return false;
    const Host::TComplex complex = value.ToComplex();
    if (complex.Im.ToDouble() != 0) return false;
    number = complex.Re.ToDouble();
    return true;
}

}  // namespace cli
