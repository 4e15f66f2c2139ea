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
#include <functional>
#include <string>
#include <unordered_map>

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

// Gives the temporary files of one batch their header file names, as ChooseHeaderTarget would
// choose them, without counting from 1 again for every block of a name.
//
// The numbers below the first free one of a family (GAME.1, GAME.2, ... or 1.doc, 2.doc, ...) were
// found taken, and a batch only adds files, so the search for the next block of that family goes
// on from there. The lookup is only a guess: the rename is exclusive and decides. When it finds
// that a plain file of the name appeared after the lookup (another program made it), the next
// name is taken, as the lookup would have chosen had it come a moment later; any other failure
// of the rename (a directory of that name, a name the file system refuses) ends the placing.
class HeaderNumbering {
  public:
    // Forgets what was carried forward: files may have gone since.
    void Forget() { nextFree_.clear(); }

    // Gives the finished file its header file's path in `outDir` through `rename` (which never
    // replaces an entry) and returns that path. Throws PlatformError as ChooseHeaderTarget and
    // the rename do.
    // `isPlainFile` is the lookup (FileSystem::IsPlainFile or the output directory's).
    using Rename = std::function<void(const std::u16string& target)>;
    using Lookup = std::function<bool(const std::u16string& path)>;
    std::u16string Place(const Lookup& isPlainFile, const std::u16string& outDir,
                         const std::u16string& headerName, const Rename& rename);

  private:
    std::u16string PlaceNumbered(const Lookup& isPlainFile, const std::u16string& front,
                                 std::u16string_view back, const Rename& rename);

    // The first number not known to be taken, for each family: its front and back, joined by a
    // character no path holds.
    std::unordered_map<std::u16string, std::int32_t> nextFree_;
};

}  // namespace core
