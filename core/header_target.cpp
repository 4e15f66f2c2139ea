// SPDX-License-Identifier: MIT
#include "core/header_target.h"

#include "core/text_rules.h"
#include "platform/errors.h"
#include "platform/joined.h"

namespace core {

namespace {

// Finds a name in the output directory that no plain file has: the derived name first, then
// numbered ones from 1 to kLastHeaderNumber, with an Overflow error when none is left.
// ChooseHeaderTarget only looks, so its answer can be taken before it is used.
// HeaderNumbering::Place also does the rename, moves on when a plain file turns up in between, and
// remembers for each family of names where to go on counting.
platform::PlatformError NoNumberLeft(const std::u16string& front, std::u16string_view back) {
    return platform::PlatformError(platform::ErrorNumber::Overflow,
                                   front + u"*" + std::u16string(back));
}

std::u16string Numbered(const std::u16string& front, std::int32_t n, std::u16string_view back) {
    std::u16string candidate = front + Decimal(n);
    candidate += back;
    return candidate;
}

std::u16string FirstFree(platform::FileSystem& fs, const std::u16string& front,
                         std::u16string_view back) {
    for (std::int32_t n = 1; n <= kLastHeaderNumber; ++n) {
        std::u16string candidate = Numbered(front, n, back);
        if (!fs.IsPlainFile(candidate)) return candidate;
    }
    throw NoNumberLeft(front, back);
}

// A derived name always holds a dot (it ends with ".doc"); the number replaces what follows the
// first one. A name without a dot would be numbered alone, as the original did.
std::u16string NumberedFront(const std::u16string& outDir, const std::u16string& headerName) {
    // For "AB.doc" the dot is at 2, so three characters are kept and the candidates are AB.1, AB.2
    // and so on.
    const std::size_t dot = headerName.find(u'.');
    const std::size_t keep = dot == std::u16string::npos ? 0 : dot + 1;
    return outDir + headerName.substr(0, keep);
}

// False when the rename found a plain file of the name in its way, which appeared after the
// lookup; any other failure is thrown.
bool Renamed(const HeaderNumbering::Lookup& isPlainFile, const HeaderNumbering::Rename& rename,
             const std::u16string& to) {
    try {
        rename(to);
        return true;
    } catch (const platform::PlatformError& error) {
        // FileExists alone is not enough: unless the lookup now sees a plain file, the error is
        // thrown rather than numbered around.
        if (error.number() == platform::ErrorNumber::FileExists && isPlainFile(to)) return false;
        throw;
    }
}

}  // namespace

std::u16string ChooseHeaderTarget(platform::FileSystem& fs, const std::u16string& outDir,
                                  const std::u16string& headerName) {
    if (headerName.empty()) return FirstFree(fs, outDir, u".doc");
    std::u16string derived = outDir + headerName;
    if (!fs.IsPlainFile(derived)) return derived;
    return FirstFree(fs, NumberedFront(outDir, headerName), u"");
}

std::u16string HeaderNumbering::Place(const Lookup& isPlainFile, const std::u16string& outDir,
                                      const std::u16string& headerName, const Rename& rename) {
    if (headerName.empty()) return PlaceNumbered(isPlainFile, outDir, u".doc", rename);
    std::u16string derived = platform::Joined(outDir, headerName);
    if (!isPlainFile(derived) && Renamed(isPlainFile, rename, derived)) return derived;
    return PlaceNumbered(isPlainFile, NumberedFront(outDir, headerName), u"", rename);
}

std::u16string HeaderNumbering::PlaceNumbered(const Lookup& isPlainFile,
                                              const std::u16string& front, std::u16string_view back,
                                              const Rename& rename) {
    // The NUL, which no path holds, keeps front and back apart, so different pairs cannot share a
    // key.
    std::u16string family = front;
    family += u'\0';
    family += back;
    // A reference into the map, so the count carries over to the next call; numbers already passed
    // are not looked up again, even if their files have gone since.
    std::int32_t& next = nextFree_.try_emplace(std::move(family), 1).first->second;
    for (; next <= kLastHeaderNumber; ++next) {
        std::u16string candidate = Numbered(front, next, back);
        if (isPlainFile(candidate) || !Renamed(isPlainFile, rename, candidate)) continue;
        // The return skips the loop's own increment, so the number just used is passed here.
        ++next;
        return candidate;
    }
    throw NoNumberLeft(front, back);
}

}  // namespace core
