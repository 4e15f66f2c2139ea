// SPDX-License-Identifier: MIT
#pragma once
// The open files of the host view: sequential reading and writing over a descriptor. Failures
// are PlatformErrors that name the drive-letter path the file was opened by.
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/host_io.h"

namespace platform {

std::unique_ptr<InputFile> MakeHostInput(UniqueFd fd, std::u16string shownPath);
std::unique_ptr<OutputFile> MakeHostOutput(UniqueFd fd, std::u16string shownPath);

}  // namespace platform
