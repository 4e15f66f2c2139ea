// SPDX-License-Identifier: MIT
#pragma once
// Where a finished header file goes: the name its block derived, or a number when that is missing
// or taken.
//
// The lookups see plain files only, so a directory (or any other entry that is not a plain file)
// of the chosen name is not noticed here; the rename that follows refuses to replace it. A lookup
// that cannot be made ends the choice with its failure rather than being taken as "free", and the
// numbering stops at the largest number the original counted to, so the search always ends.
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace core {

// The highest number the numbering tries before it gives up with an overflow.
inline constexpr std::int32_t kLastHeaderNumber = 32767;

// The full path for a header file in `outDir` (which ends with a backslash): outDir + headerName
// when that names no plain file; outDir + n + ".doc" for the first free n when headerName is empty;
// otherwise outDir + the part of headerName up to its first "." + n for the first free n.
// Throws PlatformError when a lookup fails, and an Overflow when no number up to
// kLastHeaderNumber is free.
std::u16string ChooseHeaderTarget(platform::FileSystem& fs, const std::u16string& outDir,
                                  const std::u16string& headerName);

}  // namespace core
