// SPDX-License-Identifier: MIT
#pragma once
// The files of one group of a batch that makes its rewrites durable together
// (GroupedFileListBatch), kept between the two stages of their rewrite.
//
// In the first stage each file goes through its rewrite's steps up to its backup, copied without
// a sync of its own; the group then keeps the file and its copy, both open. Once one sync has put
// every copy on stable storage, the second stage rewrites each kept file from its copy, again
// without a sync of its own, and the group keeps both once more until a second sync has put the
// rewrites on stable storage; only then may a backup that is not to be kept go. So at every moment
// each file's old content is whole on stable storage, in the file itself or in its synced backup,
// or its new content is, as in a rewrite that syncs file by file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/backed_up_rewrite.h"

namespace core {

class DurabilityGroup {
  public:
    enum class Stage {
        Copying,    // files are copied to their backups and kept
        Rewriting,  // the kept files are rewritten from their synced backups
    };

    struct Member {
        std::u16string path;
        std::u16string backup;
        RewriteResult held;      // the file and its copy, while the group holds them
        bool rewritten = false;  // the second stage rewrote it: its rewrite waits for the sync
        bool keepBackup = true;  // else its backup goes once the rewrite is on stable storage
        bool resumed = false;    // the second stage took it up
    };

    // Room for `members` files from the start: a member moved by a growing list would move its
    // whole result.
    explicit DurabilityGroup(std::size_t members = 0) {
        members_.reserve(members);
        foldedBackups_.reserve(members);
    }

    Stage stage() const { return stage_; }
    void BeginRewrites() { stage_ = Stage::Rewriting; }

    // First stage: `result` holds the file and its unsynced copy; the group keeps both.
    void Hold(const std::u16string& path, RewriteResult result);
    // Second stage: the file `path` as the first stage left it. Throws std::logic_error when the
    // group does not hold it.
    RewriteResult Resume(const std::u16string& path);
    // Second stage: `result`'s file was rewritten without a sync; the group keeps it and its
    // backup until the sync, after which the backup goes unless `keepBackup`.
    void Settle(RewriteResult& result, bool keepBackup);

    std::size_t Size() const { return members_.size(); }
    std::uint64_t Bytes() const { return bytes_; }
    std::vector<Member>& Members() { return members_; }
    // Whether the file `path` may not join the group: its name or its backup name is the backup
    // name of a member. Within one group such files would see each other's backups, which a batch
    // that finishes each file before the next never shows them (a backup not kept is gone by then).
    bool MeetsBackupOfMember(const std::u16string& path) const;

  private:
    Stage stage_ = Stage::Copying;
    std::vector<Member> members_;
    Member* resumed_ = nullptr;   // the member the second stage works on
    std::size_t resumeFrom_ = 0;  // where the search for the next one starts
    std::unordered_set<std::u16string> foldedBackups_;
    // The names MeetsBackupOfMember looks for, kept for their room from one file to the next.
    mutable std::u16string foldedPath_;
    mutable std::u16string foldedPathBackup_;
    std::uint64_t bytes_ = 0;
};

}  // namespace core
