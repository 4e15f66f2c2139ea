// SPDX-License-Identifier: MIT
#include "core/grouped_file_list_batch.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/backed_up_rewrite.h"
#include "core/batch_steps.h"
#include "core/durability_group.h"
#include "core/exception_error.h"
#include "core/file_record.h"
#include "core/put_back.h"
#include "platform/interrupts.h"
#include "platform/side_by_side.h"

namespace core {

namespace {

using Member = DurabilityGroup::Member;
using platform::PlatformError;

// Deleted backups closed at once; more gain little on a disk, whose queue they share.
constexpr std::size_t kClosingThreads = 8;
// The closes that tell whether closing waits, and the time above which one counts as waiting: on
// tmpfs a close takes a few microseconds, on ext4 about a hundred.
constexpr std::size_t kProbeCloses = 8;
constexpr std::chrono::microseconds kSlowClose{20};

struct GroupFile {
    std::size_t index;
    FileResult result;
    bool joined = false;       // the first step left the file held by the group
    Member* member = nullptr;  // the file's place in the group, while it has one
};

// The batch's group, for the time of one group.
class GroupInPlace {
  public:
    GroupInPlace(BatchContext& ctx, DurabilityGroup& group) : ctx_(ctx) { ctx_.Group = &group; }
    ~GroupInPlace() { ctx_.Group = nullptr; }
    GroupInPlace(const GroupInPlace&) = delete;
    GroupInPlace& operator=(const GroupInPlace&) = delete;

  private:
    BatchContext& ctx_;
};

// Adds to `result` what `steps` note on the file: its failures (the file fails with them), its
// remarks, and a backup it keeps.
void Amend(BatchContext& ctx, const std::u16string& path, FileResult& result,
           platform::StepRef steps) {
    FileRecord record(ctx, path);
    steps();
    FileResult more = record.Finish();
    ctx.Error.Clear();
    if (more.backup) result.backup = std::move(more.backup);
    for (FileNote& note : more.notes) result.notes.push_back(std::move(note));
    if (more.failures.empty()) return;
    result.status = FileStatus::Failed;
    result.reason = Reason::None;
    for (FileFailure& failure : more.failures) result.failures.push_back(std::move(failure));
}

// Syncs each file system that the members' `opened` files are on, through the first of them
// there: its descriptor was opened before any write that the sync is to cover, so an error of
// any of them reaches it. False when a sync failed.
bool SyncFileSystems(std::vector<Member>& members,
                     const std::function<platform::OpenedFile*(Member&)>& opened) {
    std::vector<std::uint64_t> synced;
    bool allSynced = true;
    for (Member& member : members) {
        platform::OpenedFile* file = opened(member);
        if (file == nullptr) continue;
        const std::uint64_t id = file->FileSystemId();
        if (std::find(synced.begin(), synced.end(), id) != synced.end()) continue;
        synced.push_back(id);
        try {
            file->SyncFileSystem();
        } catch (const PlatformError&) {
            allSynced = false;
        }
    }
    return allSynced;
}

// The directory of a drive path: "c:\\" for a file at the root.
std::u16string DirectoryOf(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    return path.substr(0, slash <= 2 ? slash + 1 : slash);
}

// The first step: the group's files up to their copies, until the list ends, the group is full,
// a file would meet a member's backup, or a signal came. Returns where the next group begins.
std::size_t CopyGroup(BatchContext& ctx, DurabilityGroup& group,
                      const std::vector<std::u16string>& paths, std::size_t first,
                      const GroupLimits& limits, FileListObserver& observer,
                      std::vector<GroupFile>& files) {
    std::size_t i = first;
    for (; i < paths.size(); ++i) {
        if (platform::InterruptSignal() != 0) break;
        // Every file counts, not only those held: the report of a file waits for its group.
        const bool full = files.size() >= limits.files || group.Bytes() >= limits.bytes;
        if (!files.empty() && (full || group.MeetsBackupOfMember(paths[i]))) break;
        observer.BeforeFile(i);
        const std::size_t held = group.Size();
        FileResult result = FileStepOf(ctx, paths[i]);
        ctx.Error.Clear();
        files.push_back({i, std::move(result), group.Size() > held});
    }
    // The members' places are final now that no member joins.
    std::size_t member = 0;
    for (GroupFile& file : files) {
        if (file.joined) file.member = &group.Members()[member++];
    }
    return i;
}

// The copies made backups. Should the sync fail, each copy is synced by itself, and a file whose
// copy cannot be is left as it is, not rewritten over a backup that may not be there after a crash.
void SyncCopies(BatchContext& ctx, DurabilityGroup& group, std::vector<GroupFile>& files) {
    if (SyncFileSystems(group.Members(), [](Member& m) { return m.held.copy.get(); })) return;
    for (GroupFile& file : files) {
        if (file.member == nullptr) continue;
        Member& member = *file.member;
        try {
            member.held.copy->Sync();
            ctx.Fs.OpenDirectorySync(DirectoryOf(member.backup))->Sync();
        } catch (const PlatformError& error) {
            FileResult left;
            Amend(ctx, member.path, left, [&] {
                ctx.Error.Set(WithNote(error, u"ファイルは変更していません。"));
                DropCopyOfUntouchedFile(ctx, *member.held.copy, member.backup);
            });
            file.result = std::move(left);
            member.held = RewriteResult{};
            file.member = nullptr;
        }
    }
}

// The second step: each held file rewritten from its backup, by the operation's own steps.
void RewriteGroup(BatchContext& ctx, DurabilityGroup& group,
                  const std::vector<std::u16string>& paths, std::vector<GroupFile>& files) {
    group.BeginRewrites();
    for (GroupFile& file : files) {
        if (file.member == nullptr) continue;
        // After a signal the operation's own step leaves a held file as it was, its copy gone.
        const std::u16string& path = paths[file.index];
        FileRecord record(ctx, path);
        platform::ContinueOnError(ctx.Error, [&] { RunOperation(ctx, path); });
        file.result = record.Finish();
        ctx.Error.Clear();
        if (!file.member->rewritten) file.member = nullptr;
    }
}

// A deleted backup's last close frees its blocks, which on a disk waits by itself (about 0.1 ms a
// file on ext4): there the group's deleted backups are closed side by side. The first few are
// closed here, one by one, and tell which it is; where closing costs next to nothing (a file
// system in memory), threads would only add their own cost. A view whose files cannot be let go
// of that way has them all closed here.
void CloseDeletedBackups(const std::vector<Member*>& deleted) {
    std::vector<Member*> detached;
    for (Member* member : deleted) {
        if (member->held.copy->Detach()) {
            detached.push_back(member);
        } else {
            member->held.copy.reset();
        }
    }
    const std::size_t probed = std::min(detached.size(), kProbeCloses);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < probed; ++i) detached[i]->held.copy.reset();
    const auto spent = std::chrono::steady_clock::now() - start;
    const bool closesWait = spent > kSlowClose * static_cast<int>(probed);
    platform::SideBySide(detached.size() - probed, closesWait ? kClosingThreads : 1,
                         [&](std::size_t i) { detached[probed + i]->held.copy.reset(); });
}

// The rewrites made durable, then the backups that are not kept deleted. Should the sync fail,
// each rewritten file is synced by itself; one that cannot be fails, and no backup of the group
// goes, since the sync that failed may have been any file's.
void SyncRewrites(BatchContext& ctx, DurabilityGroup& group, std::vector<GroupFile>& files) {
    const bool synced =
        SyncFileSystems(group.Members(), [](Member& m) { return m.held.file.get(); });
    std::vector<Member*> deleted;
    for (GroupFile& file : files) {
        if (file.member == nullptr) continue;
        Member& member = *file.member;
        Amend(ctx, member.path, file.result, [&] {
            if (!synced) {
                NoteBackupKept(ctx, member.backup,
                               member.held.copy ? member.held.copy->MadeAtHost() : std::string());
                try {
                    member.held.file->Sync();
                } catch (const PlatformError& error) {
                    ctx.Error.Set(WithNote(
                        error, u"元の内容はバックアップファイルに残っています: " + member.backup));
                    return;
                }
                if (!member.keepBackup) {
                    NoteRemark(
                        ctx, NoteKind::BackupKeptAfterFailedSync,
                        u"ファイルシステムの同期に失敗したため、バックアップを残してあります。",
                        member.backup);
                }
                return;
            }
            if (member.keepBackup) return;
            if (platform::ContinueOnError(ctx.Error, [&] { member.held.copy->Delete(); })) {
                file.result.backup.reset();
                deleted.push_back(&member);
            }
        });
    }
    CloseDeletedBackups(deleted);
}

// One group from `first` on; returns where the next begins.
std::size_t RunGroup(BatchContext& ctx, const std::vector<std::u16string>& paths, std::size_t first,
                     const GroupLimits& limits, FileListObserver& observer) {
    // Room for every file the group can take, so that no result is moved as the list grows.
    const std::size_t room = std::min(limits.files, paths.size() - first);
    std::vector<GroupFile> files;
    files.reserve(room);
    std::size_t next = first;
    {
        // The group's files and backups stay open until it ends, and are closed before the
        // report: a front end may open a reported file again (to give it its old date).
        DurabilityGroup group(room);
        const GroupInPlace inPlace(ctx, group);
        next = CopyGroup(ctx, group, paths, first, limits, observer, files);
        SyncCopies(ctx, group, files);
        RewriteGroup(ctx, group, paths, files);
        SyncRewrites(ctx, group, files);
        for (GroupFile& file : files) file.member = nullptr;
    }
    for (GroupFile& file : files) observer.AfterFile(file.index, file.result);
    return next;
}

}  // namespace

bool GroupedFileListBatch(BatchContext& ctx, const std::vector<std::u16string>& paths,
                          FileListObserver& observer, const GroupLimits& limits) {
    if (!StartFileList(ctx)) return false;
    const platform::BatchUnderway underway;
    std::size_t next = 0;
    while (next < paths.size() && platform::InterruptSignal() == 0) {
        next = RunGroup(ctx, paths, next, limits, observer);
    }
    EndBatch(ctx);
    return true;
}

}  // namespace core
