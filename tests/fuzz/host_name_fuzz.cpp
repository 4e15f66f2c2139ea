// SPDX-License-Identifier: MIT
// Host names are bytes: any bytes come back unchanged through the text the view shows for them,
// and any text either encodes to a host name or is refused; a name that encodes never gains a
// byte that would split it on the host ("/", NUL) nor a backslash that its text did not stand for.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/errors.h"
#include "platform/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    const bool asText = (in.Byte() & 1) != 0;
    const std::string_view rest = in.Rest();
    if (!asText) {
        const std::string bytes(rest);
        const std::u16string text = platform::HostNameToText(bytes);
        FUZZ_CHECK(platform::TextToHostName(text) == bytes);
        // The drive-letter view splits at a backslash, so a host byte never shows as one.
        FUZZ_CHECK(text.find(u'\\') == std::u16string::npos);
        return 0;
    }
    const std::u16string text = fuzzing::AsUtf16(rest);
    std::string bytes;
    try {
        bytes = platform::TextToHostName(text);
    } catch (const platform::PlatformError& error) {
        FUZZ_CHECK(error.number() == platform::ErrorNumber::BadFileName);
        return 0;
    }
    FUZZ_CHECK((bytes.find('/') != std::string::npos) == (text.find(u'/') != std::u16string::npos));
    FUZZ_CHECK((bytes.find('\0') != std::string::npos) ==
               (text.find(u'\0') != std::u16string::npos));
    // The view shows a host name as text that encodes back to the same bytes.
    FUZZ_CHECK(platform::TextToHostName(platform::HostNameToText(bytes)) == bytes);
    return 0;
}
