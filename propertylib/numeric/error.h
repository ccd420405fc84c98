// The library's one failure: an exception carrying the message for the user,
// which the exports turn into their failure status (exports.cpp).
#pragma once

#include <stdexcept>

namespace thl {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace thl
