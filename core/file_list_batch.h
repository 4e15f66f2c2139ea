// SPDX-License-Identifier: MIT
#pragma once
// A batch over a fixed list of full drive paths, for front ends that gather the files themselves
// (a walk over whole directory trees) instead of taking the file-open dialog's string.
//
// The list is run as FileOpen runs a selection: xyz prepares the batch, each path goes through the
// same file step (looked up as a plain file, then handed to the operation of RunState::Mode, or
// reported as not found), and the batch ends as every batch does. Paths are taken as they stand,
// letter case included, so that two names that differ only in case stay two files. The observer
// hears of each file before and after its step; after it, the observer gets the file's result
// value. The pending error still holds the file's failures then, for a front end to clear.
#include <cstddef>
#include <string>
#include <vector>

#include "core/batch_context.h"
#include "core/file_result.h"

namespace core {

class FileListObserver {
  public:
    virtual ~FileListObserver() = default;
    virtual void BeforeFile(std::size_t index) = 0;
    virtual void AfterFile(std::size_t index, const FileResult& result) = 0;
};

// False when no file was worked on because the batch did not start: RunState::Mode is no
// operation, or xyz left no choice in RunState::DirChoice.
bool FileListBatch(BatchContext& ctx, const std::vector<std::u16string>& paths,
                   FileListObserver& observer);

// The start every batch over a list takes: the batch's backups begun, xyz; false when the batch
// does not start (as FileListBatch).
bool StartFileList(BatchContext& ctx);
// One file's step (ProcessFile); whatever escapes it becomes the file's failure.
FileResult FileStepOf(BatchContext& ctx, const std::u16string& path);

}  // namespace core
