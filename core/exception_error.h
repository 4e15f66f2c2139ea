// SPDX-License-Identifier: MIT
#pragma once
// What an exception that is no PlatformError means for the user, so that it can end one file (or
// one batch) the way any failure does: as the pending error, with the user's data kept.
#include <string>

#include "platform/errors.h"

namespace core {

// To be called inside a catch block. Memory that ran out (a line too long to hold, a string past
// its largest size) is OutOfMemory; anything else this program did not foresee is Unexpected.
platform::PlatformError ErrorOfCurrentException(const std::u16string& detail);

}  // namespace core
