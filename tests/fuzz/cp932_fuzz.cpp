// SPDX-License-Identifier: MIT
// Any bytes decode, and the decoded text knows where each character came from: the spans cover
// the bytes exactly and the span of each character decodes on its own to that character, so a line
// rebuilt from spans holds exactly the bytes it was read from. Encoding works character by
// character and gives back the bytes each character was read from, except where the input held a
// code that Windows does not prefer for its character (an NEC-selected IBM extension, say): that
// character comes out as the preferred double-byte code, which decodes to the same character.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/cp932.h"

namespace cp932 = platform::cp932;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::u16string text = cp932::Decode(bytes);
    FUZZ_CHECK(text.size() <= bytes.size());

    cp932::DecodedLine line;
    line.spans.assign(3, 7);  // left over from an earlier line: must be replaced, not extended
    line.text = u"old";
    cp932::DecodeWithSpans(bytes, line);
    FUZZ_CHECK(line.text == text);
    FUZZ_CHECK(line.spans.size() == text.size() + 1);
    FUZZ_CHECK(line.spans.front() == 0);
    FUZZ_CHECK(line.spans.back() == bytes.size());

    std::string perCharacter;
    bool allPreferred = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t from = line.spans[i];
        const std::size_t to = line.spans[i + 1];
        FUZZ_CHECK(from < to && to - from <= 2);
        FUZZ_CHECK(static_cast<std::size_t>(cp932::EncodedLength(text[i])) == to - from);
        const std::string_view span = bytes.substr(from, to - from);
        const std::u16string_view one(&text[i], 1);
        FUZZ_CHECK(cp932::Decode(span) == one);
        const std::string encoded = cp932::Encode(one);
        FUZZ_CHECK(cp932::Decode(encoded) == one);
        if (encoded != span) {
            FUZZ_CHECK(span.size() == 2 && encoded.size() == 2 && !cp932::IsEscape(text[i]));
            allPreferred = false;
        }
        // Line ends are found in the bytes, so no character may hide a CR or LF.
        if (span.size() == 2) {
            FUZZ_CHECK(span[0] != '\r' && span[0] != '\n' && span[1] != '\r' && span[1] != '\n');
        }
        perCharacter += encoded;
    }
    const std::string encoded = cp932::Encode(text);
    FUZZ_CHECK(encoded == perCharacter);
    if (allPreferred) FUZZ_CHECK(encoded == bytes);
    return 0;
}
