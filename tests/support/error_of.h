// SPDX-License-Identifier: MIT
#pragma once
// Failures asserted by kind: the error number a call throws, so that a test compares it in one
// expectation and an unexpected success prints as "nullopt"; or the whole error, for its texts.
#include <optional>

#include "platform/errors.h"

namespace testing_support {

// The error number the call throws, or none.
template <typename F>
std::optional<platform::ErrorNumber> ErrorOf(F&& call) {
    try {
        call();
    } catch (const platform::PlatformError& e) {
        return e.number();
    }
    return std::nullopt;
}

// The whole error the call throws, text and all, or none.
template <typename F>
std::optional<platform::PlatformError> FailureOf(F&& call) {
    try {
        call();
    } catch (const platform::PlatformError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace testing_support
