// SPDX-License-Identifier: MIT
#include "support/binary_files.h"

namespace testing_support {

using namespace std::string_literals;

// Defines byte samples of files that are not plain text. The `s` suffix keeps the bytes behind a
// zero, where a plain literal would end. The table copies the named samples, so they must be
// defined before it.
const std::string kOle2Document =
    "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0\0\0\0\0\x3E\0\x03\0\xFE\xFF\r\x09\0"s;
const std::string kPngImage = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\r"s;
const std::string kGzipStream = "\x1F\x8B\x08\0\0\0\0\0\0\x03\xCB\x48\xCD\r\xC9\xC9\x07\0"s;

// The last literal is split because `\xFEa` would read as one escape.
const std::vector<BinaryFile> kBinaryFiles = {
    {"OLE2 word-processor document", kOle2Document},
    {"PNG image named .txt", kPngImage},
    {"gzip stream", kGzipStream},
    {"ZIP archive", "PK\x03\x04\x14\0\0\0\x08\0\x21\x5A\r\x5B\0\0\0\0readme.txt"s},
    {"LZH archive", "\x2A\x1F-lh5-\x10\0\0\0\x20\0\0\0\0\0\r\x20\x01\x07readme.txt"s},
    {"UTF-16 without a mark", "a\0\r\0b\0\r\0"s},
    {"a NUL between lines of text", "line\r\n\0line\r\n"s},
    {"UTF-16 with a NUL unit",
     "\xFF\xFE"
     "a\0\0\0\r\0b\0"s},
};

}  // namespace testing_support
