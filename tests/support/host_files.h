// SPDX-License-Identifier: MIT
#pragma once
// Reading and writing host files byte for byte, for fixtures and checks.
#include <filesystem>
#include <string>

namespace testing_support {

std::string ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testing_support
