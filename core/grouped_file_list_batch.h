// SPDX-License-Identifier: MIT
#pragma once
// A batch over a fixed list of paths, as FileListBatch, whose rewrites are made durable a group of
// files at a time instead of file by file: for a front end that asks nothing between two files,
// where the three syncs of each file would cost far more than its conversion.
//
// A group is taken in four steps: each of its files through its rewrite's steps up to its backup,
// copied without a sync (core/durability_group.h); one sync of the file system the copies are on
// makes every copy a backup; each held file rewritten from its backup without a sync; one more
// sync, after which the backups that are not to be kept go. A file that a rule refuses, that needs
// no change, or whose step fails before its copy is done in the first step, as FileListBatch would
// do it. The observer hears of each file before its first step, and gets its result once its group
// is on stable storage, in the order of the list; the pending error no longer holds the file's
// failures then (the value does).
//
// Grouping changes no result. A file whose name or backup name is the backup name of a member
// begins the next group, so that no file meets the backup of another file of its own group, which
// it would not have met either once that backup was gone. A sync that fails is never counted on:
// after the copies' sync each copy is synced by itself, and a file whose copy cannot be is left as
// it is, its copy deleted; after the rewrites' sync each rewritten file is synced by itself, one
// that cannot be fails, and every backup of the group is kept. A signal ends the batch with its
// group: the files held by then are put back, nothing of them overwritten, and reported.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/batch_context.h"
#include "core/file_list_batch.h"

namespace core {

struct GroupLimits {
    // Each member holds two descriptors (the file and its backup) until its group ends.
    std::size_t files = 256;
    // A group closes once its files hold this much, so that a sync has a bounded amount to write.
    std::uint64_t bytes = std::uint64_t{64} << 20;
};

// As FileListBatch.
bool GroupedFileListBatch(BatchContext& ctx, const std::vector<std::u16string>& paths,
                          FileListObserver& observer, const GroupLimits& limits);

}  // namespace core
