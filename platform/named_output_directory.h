// SPDX-License-Identifier: MIT
#pragma once
// The OutputDirectory of a view that acts by name (a test's view, one in memory): each of its
// steps is one of the view's own operations, so a view that records or fails them sees each one.
// It takes no lock of its own; `lock`, when given, is held with it (the lock of the view beneath).
#include <memory>
#include <string>

#include "platform/output_directory.h"

namespace platform {

std::unique_ptr<OutputDirectory> OpenNamedOutputDirectory(
    FileSystem& fs, const std::u16string& dir, std::unique_ptr<OutputDirectory> lock = nullptr);

}  // namespace platform
