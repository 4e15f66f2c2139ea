// SPDX-License-Identifier: MIT
#pragma once
// The open files of the host view: sequential reading and writing over a descriptor. Failures
// are PlatformErrors that name the drive-letter path the file was opened by.
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/host_io.h"

namespace platform {

// Reads from the descriptor's own position on; a positioned input reads from the start with
// positioned reads instead, so that the file's other readers and writers keep their positions.
enum class ReadFrom { Position, Start };
std::unique_ptr<InputFile> MakeHostInput(UniqueFd fd, std::u16string shownPath,
                                         ReadFrom from = ReadFrom::Position);
std::unique_ptr<OutputFile> MakeHostOutput(UniqueFd fd, std::u16string shownPath);

}  // namespace platform
