// SPDX-License-Identifier: MIT
#include "cli/watched_file_system.h"

#include "core/text_rules.h"

namespace cli {

namespace {

bool IsHeaderTemp(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    const std::u16string_view name =
        std::u16string_view(path).substr(slash == std::u16string::npos ? 0 : slash + 1);
    return core::AsciiLower(name) == kHeaderTempName;
}

}  // namespace

std::vector<std::u16string> WatchedFileSystem::TakeHeaderFiles() {
    std::vector<std::u16string> taken = std::move(headerFiles_);
    headerFiles_.clear();
    return taken;
}

bool WatchedFileSystem::IsPlainFile(const std::u16string& path) {
    return planned_.count(path) != 0 || host_.IsPlainFile(path);
}

void WatchedFileSystem::RenameFile(const std::u16string& from, const std::u16string& to) {
    host_.RenameFile(from, to);
    if (IsHeaderTemp(from)) headerFiles_.push_back(to);
}

}  // namespace cli
