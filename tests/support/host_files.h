// SPDX-License-Identifier: MIT
#pragma once
// Reading and writing host files byte for byte, for fixtures and checks.
#include <filesystem>
#include <string>

#include "platform/file_system.h"

namespace testing_support {

std::string ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, const std::string& bytes);

// Everything an input gives, read in small pieces so that a test sees many calls of it.
std::string ReadAll(platform::InputFile& input);
// Everything a descriptor gives until its end (or its writer closes it); a read cut short by a
// signal is read again.
std::string ReadAll(int fd);

}  // namespace testing_support
