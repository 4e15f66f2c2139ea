// SPDX-License-Identifier: MIT
#pragma once
// The open files of the host view: sequential reading and writing over a descriptor. Failures
// are PlatformErrors that name the drive-letter path the file was opened by.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/host_io.h"

namespace platform {

// Reads from the descriptor's own position on; a positioned input reads from the start with
// positioned reads instead, so that the file's other readers and writers keep their positions.
enum class ReadFrom { Position, Start };
std::unique_ptr<InputFile> MakeHostInput(UniqueFd fd, std::u16string shownPath,
                                         ReadFrom from = ReadFrom::Position);
// Reads from the start with positioned reads on a descriptor that an opened file holds and shares,
// so that each reading costs no descriptor of its own. `sizeHint` is the file's size as last seen:
// a small file gets a buffer of about its size, and the kernel is told of sequential reading only
// for a file larger than one read. With `end`, the reading ends there without asking the file: a
// copy this program made holds exactly the bytes it copied.
// `whole`, when given, is told the file's whole content if the reading finds the end with all of
// it still in its buffer: the one read of a small file that a batch reads whole.
using WholeContentSink = std::function<void(std::string_view)>;
std::unique_ptr<InputFile> MakeSharedHostInput(std::shared_ptr<const UniqueFd> fd,
                                               std::u16string shownPath, std::uint64_t sizeHint,
                                               std::optional<std::uint64_t> end = std::nullopt,
                                               WholeContentSink whole = {});
// Reads `content` as a file holding it: what a reading of a file this program copied found, for
// the reading of the copy.
std::unique_ptr<InputFile> MakeContentInput(std::shared_ptr<const std::string> content);
std::unique_ptr<OutputFile> MakeHostOutput(UniqueFd fd, std::u16string shownPath);

}  // namespace platform
