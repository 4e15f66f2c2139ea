// SPDX-License-Identifier: MIT
#pragma once
// Matching of a file name against a search pattern with * (any run of characters, none included)
// and ? (exactly one character), letter case ignored by the one rule of platform/ascii_case.h.
#include <string_view>

namespace platform {

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace platform
