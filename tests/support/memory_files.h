// SPDX-License-Identifier: MIT
#pragma once
// Input and output files held in memory, for tests of code that reads or writes through
// platform::InputFile and platform::OutputFile. Each can be told to fail after a number of bytes,
// the way a failing disk or a full one does.
#include <cstddef>
#include <limits>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace testing_support {

inline constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

// Reads `bytes`, at most `chunk` bytes per Read (a short read, as pipes and slow disks give).
// With `failAfter`, a Read that would go past that many bytes returns what lies before it and the
// next Read throws `error`; it goes on throwing.
class MemoryInput : public platform::InputFile {
  public:
    explicit MemoryInput(std::string bytes, std::size_t chunk = kNever,
                         std::size_t failAfter = kNever,
                         platform::ErrorNumber error = platform::ErrorNumber::DeviceIo);

    std::size_t Read(char* buffer, std::size_t size) override;

    std::size_t reads() const { return reads_; }  // calls of Read, the failing ones included
    std::size_t position() const { return pos_; }

  private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t failAfter_;
    platform::ErrorNumber error_;
    std::size_t pos_ = 0;
    std::size_t reads_ = 0;
};

// Collects what is written. With `failAfter`, a Write that would go past that many bytes keeps
// the bytes before that limit and throws `error` (a full disk by default); so does every later
// Write. `failFinish` makes the first Finish() throw; a later one does not, as a file whose sync
// failed is closed all the same and has nothing more to report.
class MemoryOutput : public platform::OutputFile {
  public:
    explicit MemoryOutput(std::size_t failAfter = kNever,
                          platform::ErrorNumber error = platform::ErrorNumber::DiskFull,
                          bool failFinish = false);

    void Write(const char* data, std::size_t size) override;
    void Finish() override;

    const std::string& bytes() const { return bytes_; }
    std::size_t writes() const { return writes_; }  // calls of Write
    std::size_t largestWrite() const { return largest_; }
    int finishes() const { return finishes_; }  // calls of Finish

  private:
    std::size_t failAfter_;
    platform::ErrorNumber error_;
    bool failFinish_;
    std::string bytes_;
    std::size_t writes_ = 0;
    std::size_t largest_ = 0;
    int finishes_ = 0;
};

}  // namespace testing_support
