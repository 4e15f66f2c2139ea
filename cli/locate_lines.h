// SPDX-License-Identifier: MIT
#pragma once
// The WRD fix of a whole text that the terminal converts without a backup (the standard input,
// -n IN OUT), in memory bounded whatever its lines, as the in-place rewrite's: a line is gathered
// up to `gathered` bytes and fixed whole; a longer one streams through core::LongLineFix, which
// reads it again from the text's start, holding at most `waitingBudget` bytes of waiting values.
// Every line is written with CR LF as its end, as the rewrite writes it.
#include <cstddef>
#include <cstdint>

#include "cli/descriptor_files.h"
#include "platform/file_system.h"

namespace cli {

inline constexpr std::size_t kGatheredLine = std::size_t{8} << 20;
inline constexpr std::size_t kWaitingBudget = std::size_t{8} << 20;

// Reads `text` from its start and writes it, fixed, to `out` (none: only counts, writes nothing).
// Returns the number of commands rewritten. Read and write failures are thrown as PlatformError.
std::uint64_t FixLocateLines(ReplayableInput& text, platform::OutputFile* out,
                             std::size_t gathered = kGatheredLine,
                             std::size_t waitingBudget = kWaitingBudget);

}  // namespace cli
