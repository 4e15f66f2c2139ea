// SPDX-License-Identifier: MIT
#pragma once
// The first bytes of files that old archives hold beside text, each with CRs that a newline
// conversion would follow by LFs, for the tests that such files keep every byte.
#include <string>
#include <vector>

namespace testing_support {

extern const std::string kOle2Document;
// Its signature holds an LF alone as well as a CR alone.
extern const std::string kPngImage;
extern const std::string kGzipStream;

struct BinaryFile {
    const char* what;
    std::string bytes;
};

// Every kind a scan must tell from text, the archives' and the text encodings' alike, the three
// above first.
extern const std::vector<BinaryFile> kBinaryFiles;

}  // namespace testing_support
