// SPDX-License-Identifier: MIT
// Whatever a log line holds, the header file name derived from it is one path component of the
// output directory: it ends with ".doc", holds no name separator (so no "\", "/" or further dot
// before its ".doc"), and is never "." or "..". Control characters may stay in it: the file
// system refuses such a name when the block's file is given it.
#include <cstdint>
#include <optional>
#include <string>

#include "core/header_name.h"
#include "fuzz_input.h"
#include "platform/cp932.h"

namespace {

void CheckName(const std::u16string& line) {
    const std::optional<std::u16string> name = core::DeriveHeaderName(line);
    const std::size_t dot = line.find(u'.');
    const bool qualifies =
        dot != std::u16string::npos && dot > 0 && line.find(u'.', dot + 1) == std::u16string::npos;
    FUZZ_CHECK(name.has_value() == qualifies);
    if (!name) return;
    FUZZ_CHECK(name->size() >= 4 && name->size() <= 12);
    FUZZ_CHECK(name->compare(name->size() - 4, 4, u".doc") == 0);
    const std::u16string stem = name->substr(0, name->size() - 4);
    for (const char16_t c : stem) {
        FUZZ_CHECK(!core::IsNameSeparator(c));
        FUZZ_CHECK(c != u'\\' && c != u'/' && c != u'.');
    }
    FUZZ_CHECK(*name != u"." && *name != u"..");
    // The stem is taken from the characters right before the dot.
    FUZZ_CHECK(line.substr(0, dot).find(stem) != std::u16string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    const bool asCodeUnits = (in.Byte() & 1) != 0;
    const std::string_view rest = in.Rest();
    CheckName(asCodeUnits ? fuzzing::AsUtf16(rest) : platform::cp932::Decode(rest));
    return 0;
}
