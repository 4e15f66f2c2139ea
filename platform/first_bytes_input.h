// SPDX-License-Identifier: MIT
#pragma once
// An input whose first bytes can be looked at before it is read line by line: they are read once,
// kept, and handed out again by the first reads, so that a file need not be opened a second time
// to be read from its start.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

class FirstBytesInput : public InputFile {
  public:
    explicit FirstBytesInput(InputFile& input) : input_(input) {}

    // The first `count` bytes of the file, fewer only when it is shorter. Called before the first
    // Read; a later call for more bytes reads on, one for fewer answers from what was read. Read
    // failures are thrown as PlatformError.
    std::string_view First(std::size_t count);

    std::size_t Read(char* buffer, std::size_t size) override;

  private:
    InputFile& input_;
    std::string first_;
    bool atEnd_ = false;         // the file ended within first_
    std::size_t handedOut_ = 0;  // bytes of first_ already returned by Read
};

}  // namespace platform
