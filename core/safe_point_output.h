// SPDX-License-Identifier: MIT
#pragma once
// The safe points of a rewrite: before each piece goes to the file, the output looks at the record
// of signals and at the file's own lease, and stops the rewrite there by throwing. What was written
// so far is then put back from the backup by the rewrite's own failure path, so a stop never leaves
// the file mixed. Once every piece is written, Finish completes the file whatever arrives
// meanwhile.
#include <memory>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace core {

// The failure a stop at a safe point of `path` stands for: an interrupting signal, or another
// program opening the file whose lease was broken.
platform::PlatformError StopError(const std::u16string& path);

class SafePointOutput : public platform::OutputFile {
  public:
    // `file` is the file being written, whose lease tells whether another program wants it.
    SafePointOutput(std::unique_ptr<platform::OutputFile> output, std::u16string path,
                    const platform::OpenedFile& file)
        : output_(std::move(output)), path_(std::move(path)), file_(file) {}

    void Write(const char* data, std::size_t size) override;
    void Finish() override { output_->Finish(); }
    void FinishUnsynced() override { output_->FinishUnsynced(); }

  private:
    std::unique_ptr<platform::OutputFile> output_;
    std::u16string path_;
    const platform::OpenedFile& file_;
};

}  // namespace core
