// SPDX-License-Identifier: MIT
#include "support/header_logs.h"

namespace testing_support {

// Builds the log by appending blocks in the order of `names`; an empty list gives an empty string.
std::string LogOfBlocksNaming(const std::vector<std::string>& names) {
    std::string log;
    for (const std::string& name : names) {
        log += kDescriptionStart + "\r\n" + name + "  912 bytes\r\n" + kDescriptionEnd + "\r\n";
    }
    return log;
}

}  // namespace testing_support
