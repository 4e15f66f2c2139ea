// SPDX-License-Identifier: MIT
#pragma once
// The names that the test doubles give the calls they record, kept beside the enums that a test
// uses to pick calls, so that a call can only be picked by a name that exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace testing_support {

template <typename Call>
struct CallName {
    Call call;
    const char* name;
};

// The name of `call` in `table`; a call missing from it fails the test.
template <typename Call, std::size_t N>
std::string NameIn(const std::array<CallName<Call>, N>& table, Call call) {
    for (const CallName<Call>& entry : table) {
        if (entry.call == call) return entry.name;
    }
    ADD_FAILURE() << "call " << static_cast<int>(call) << " has no name";
    return "?";
}

template <typename Call, std::size_t N>
bool IsNameIn(const std::array<CallName<Call>, N>& table, const std::string& name) {
    return std::any_of(table.begin(), table.end(),
                       [&](const CallName<Call>& entry) { return name == entry.name; });
}

}  // namespace testing_support
