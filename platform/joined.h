// SPDX-License-Identifier: MIT
#pragma once
// Paths and names are joined from their parts many times for each file of a batch: `a + b` copies
// `a` and then grows the copy for `b`, two allocations where one does.
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

template <typename Char>
std::basic_string<Char> Joined(std::initializer_list<std::basic_string_view<Char>> parts) {
    std::size_t size = 0;
    for (const auto part : parts) size += part.size();
    std::basic_string<Char> joined;
    joined.reserve(size);
    for (const auto part : parts) joined += part;
    return joined;
}

inline std::u16string Joined(std::u16string_view a, std::u16string_view b) {
    return Joined<char16_t>({a, b});
}

}  // namespace platform
