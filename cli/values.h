// What kind of value a worksheet value is, in the words of the messages.
#pragma once

#include <string>

#include "host/host.h"

namespace cli {

bool IsText(const Host::TNumber& value);
// "a text", "a matrix" or "a number".
std::wstring KindName(const Host::TNumber& value);
// The real number `value` holds, a complex one with no imaginary part
// included; false for anything else.
bool RealValue(const Host::TNumber& value, double& number);

}  // namespace cli
