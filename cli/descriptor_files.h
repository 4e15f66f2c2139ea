// SPDX-License-Identifier: MIT
#pragma once
// Files of devezar-batch's own that are reached by descriptor: the standard input spooled so that
// it can be read again from its start, a regular file read by positioned reads, and an output
// written to a descriptor. The rules that need a whole text (the line ends it uses, the marks of
// UTF-16 and UTF-32) read it before the first byte of the result is written.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace cli {

// A text that can be read from its start as often as needed.
class ReplayableInput {
  public:
    virtual ~ReplayableInput() = default;
    virtual std::unique_ptr<platform::InputFile> FromStart() = 0;
};

// Input up to 16 MiB is held in memory; more goes on to an unnamed temporary file (O_TMPFILE in
// $TMPDIR or /tmp), which no other program can open by a name. The limit leaves the conversion
// that follows room within the 64 MiB that any text may cost, however long its lines.
inline constexpr std::size_t kSpoolInMemory = std::size_t{16} << 20;

// Reads `fd` to its end. Read and write failures are thrown as PlatformError.
std::unique_ptr<ReplayableInput> Spool(int fd, std::size_t inMemory = kSpoolInMemory);

// A regular file open as `fd` (taken over and closed), read by positioned reads.
std::unique_ptr<ReplayableInput> DescriptorInput(int fd);

// Writes to `fd` (not taken over). Finish() syncs it when `sync`, else only checks that every
// write went through; a failed write throws PlatformError.
class DescriptorOutput : public platform::OutputFile {
  public:
    DescriptorOutput(int fd, bool sync) : fd_(fd), sync_(sync) {}
    void Write(const char* data, std::size_t size) override;
    void Finish() override;

  private:
    int fd_;
    bool sync_;
};

}  // namespace cli
