// SPDX-License-Identifier: MIT
#pragma once
// Files by name, for tests and test doubles.
//
// ByNameFileSystem: a view that has no descriptors to hold (one held in memory) acts on a file by
// its name: its opened files take each step through the four operations below, which look the
// name up again every time. Such a view can tell files apart only by their names.
//
// The free functions give any view, the host view included, the by-name steps a test wants: each
// opens the file and takes the one step, so that it goes through the view's own opened files.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace testing_support {

class ByNameFileSystem : public platform::FileSystem {
  public:
    // The file is looked up by the first step that uses it.
    std::unique_ptr<platform::OpenedFile> OpenFile(const std::u16string& path) final;

    virtual std::uint64_t FileSize(const std::u16string& path) = 0;
    // Copies `from` byte for byte to a new file `to`, created exclusively; on failure the
    // partial copy is removed.
    virtual void CopyFile(const std::u16string& from, const std::u16string& to) = 0;
    virtual std::unique_ptr<platform::InputFile> OpenRead(const std::u16string& path) = 0;
    // Empties the existing file `path` and opens it for writing.
    virtual std::unique_ptr<platform::OutputFile> OpenRewrite(const std::u16string& path) = 0;
};

std::uint64_t FileSize(platform::FileSystem& fs, const std::u16string& path);
void CopyFile(platform::FileSystem& fs, const std::u16string& from, const std::u16string& to);
std::unique_ptr<platform::InputFile> OpenRead(platform::FileSystem& fs, const std::u16string& path);
// Writes the file in place from its start (see OpenedFile::RewriteInPlace): what is written stands
// in the file, which Finish() cuts to it.
std::unique_ptr<platform::OutputFile> OpenRewrite(platform::FileSystem& fs,
                                                  const std::u16string& path);

}  // namespace testing_support
