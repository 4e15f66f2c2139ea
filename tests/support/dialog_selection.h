// SPDX-License-Identifier: MIT
#pragma once
// The several-files string of the file-open dialog, for tests that drive whole batches.
#include <string>
#include <vector>

namespace testing_support {

// The directory, then each name behind a NUL; no NUL at the end.
inline std::u16string Selection(const std::u16string& dir,
                                const std::vector<std::u16string>& names) {
    std::u16string s = dir;
    for (const auto& n : names) {
        s += u'\0';
        s += n;
    }
    return s;
}

}  // namespace testing_support
