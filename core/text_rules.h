// SPDX-License-Identifier: MIT
#pragma once
// Small text rules shared by the core: letter case of paths and numbers as text.
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// Letter case by the view's one rule (platform/ascii_case.h): ASCII letters change, the trail byte
// of an escaped code page 932 lead byte in a host name does not.
std::u16string AsciiLower(std::u16string_view text);
std::u16string AsciiUpper(std::u16string_view text);
// `label` followed by `name` in lower case, as the progress window shows a file.
std::u16string LabelledLower(std::u16string_view label, std::u16string_view name);

// Decimal, without leading blank or zeros ("-5" for negative numbers).
std::u16string Decimal(std::int64_t value);

}  // namespace core
