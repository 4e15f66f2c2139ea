// SPDX-License-Identifier: MIT
#include "support/host_files.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

namespace testing_support {

// In one read of the size the file has: the proofs read megabytes in every round, also in the
// sanitizer build.
std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void WriteHostFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadAll(platform::InputFile& input) {
    std::string bytes;
    char buffer[7];  // small on purpose: many calls, each served from the file's own buffer
    for (std::size_t got; (got = input.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    return bytes;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return bytes;
        }
    }
}

}  // namespace testing_support
