// SPDX-License-Identifier: MIT
#pragma once
// Logs for the header file extraction, in code page 932 as the terminal program captured them.
#include <string>
#include <vector>

namespace testing_support {

// 補足説明： and －ダウンロード開始－, the lines that open and end a file's description.
inline const std::string kDescriptionStart = "\x95\xe2\x91\xab\x90\xe0\x96\xbe\x81\x46";
inline const std::string kDescriptionEnd =
    "\x81\x7c\x83\x5f\x83\x45\x83\x93\x83\x8d\x81\x5b\x83\x68\x8a\x4a\x8e\x6e\x81\x7c";

// One block for each name: the start line, the name with its size, the end line, each ended by
// CR LF. The header file of a block is named after the name.
std::string LogOfBlocksNaming(const std::vector<std::string>& names);

}  // namespace testing_support
