// SPDX-License-Identifier: MIT
#include "support/line_fixtures.h"

namespace testing_support {

// Builds numbered text and its converted counterpart in memory, each in one pass over a string
// reserved up front.
std::string NumberedLines(std::size_t count, const std::string& text, const std::string& end) {
    std::string out;
    // The 7 leaves room for numbers up to 9999999; longer ones only cost a reallocation.
    out.reserve(count * (text.size() + end.size() + 7));
    for (std::size_t i = 0; i < count; ++i) out += text + std::to_string(i) + end;
    return out;
}

std::string Crlf(const std::string& crOnly) {
    std::string out;
    out.reserve(crOnly.size() * 2);
    for (const char c : crOnly) {
        out += c;
        if (c == '\r') out += '\n';
    }
    return out;
}

}  // namespace testing_support
