// SPDX-License-Identifier: MIT
#pragma once
// The three batch operations, by the mode number that RunState::Mode holds while one of them runs:
// the title of each (the file-open dialog's title and the progress window's caption), whether it
// writes into an output directory the user picks first, and the procedure that works on one file.
// The driver, its preparation and the main window's run buttons all read this one table.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/batch_context.h"

namespace core {

namespace mode {
inline constexpr std::int16_t WrdFix = 1;
inline constexpr std::int16_t NewlineConversion = 2;
inline constexpr std::int16_t HeaderFiles = 3;
}  // namespace mode

struct Operation {
    std::int16_t mode;
    std::u16string_view title;
    bool needsOutDir;
    void (*run)(BatchContext& ctx, std::u16string& FName);
};

// All three, in the order of their mode numbers, which is the order of the main window's frames.
std::span<const Operation> Operations();

// The operation of `mode`; nullptr for a number that names none (0 before the first batch).
const Operation* OperationOf(std::int16_t mode);

}  // namespace core
