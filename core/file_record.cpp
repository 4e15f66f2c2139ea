// SPDX-License-Identifier: MIT
#include "core/file_record.h"

#include <algorithm>

#include "core/path_shape.h"
#include "platform/file_system.h"
#include "platform/interrupts.h"
#include "platform/joined.h"

namespace core {

FileRecord::FileRecord(BatchContext& ctx, std::u16string path)
    : ctx_(ctx), path_(std::move(path)), firstFailure_(ctx.Error.AllNumbers().size()) {
    ctx_.Record = this;
}

FileRecord::~FileRecord() {
    if (ctx_.Record == this) ctx_.Record = nullptr;
}

// A host path is only a courtesy for the reader: a path the view cannot map keeps its drive form
// alone, and one that is no drive path is not even asked about.
FilePath FileRecord::Resolved(const std::u16string& drive) const {
    FilePath path{drive, {}};
    if (!IsDrivePath(drive)) return path;
    try {
        path.host = ctx_.Fs.ToHost(drive);
    } catch (const platform::PlatformError&) {
        path.host.clear();
    }
    return path;
}

// A header file has the very name that its rename gave it, in the one output directory: only that
// directory is looked up, once for all the header files of the log, and each name is joined to it.
void FileRecord::ResolveHeaderFiles() {
    std::u16string dir;
    FilePath dirPath;
    for (const std::u16string& header : headers_) {
        const std::size_t slash = header.rfind(u'\\');
        if (slash == std::u16string::npos || slash < 3) {
            result_.headerFiles.push_back(Resolved(header));
            continue;
        }
        if (dirPath.drive.empty() || header.compare(0, slash, dir) != 0) {
            dir = header.substr(0, slash);
            dirPath = Resolved(dir);
        }
        FilePath path{header, {}};
        try {
            if (!dirPath.host.empty()) {
                path.host =
                    platform::Joined<char>({dirPath.host, dirPath.host.back() == '/' ? "" : "/",
                                            platform::TextToHostName(header.substr(slash + 1))});
            }
        } catch (const platform::PlatformError&) {
            path.host.clear();
        }
        result_.headerFiles.push_back(std::move(path));
    }
}

// The failures set while the record was open are the file's; a report that cleared the list
// meanwhile leaves only those set after it.
void FileRecord::GatherFailures() {
    const std::vector<std::u16string>& all = ctx_.Error.All();
    const std::vector<platform::ErrorNumber>& numbers = ctx_.Error.AllNumbers();
    const std::size_t first = std::min(firstFailure_, numbers.size());
    if (first >= numbers.size() || first >= all.size()) return;
    const FilePath file = Resolved(path_);
    for (std::size_t i = first; i < numbers.size() && i < all.size(); ++i) {
        FileFailure failure{numbers[i], Reason::Failure, all[i], {file}};
        const auto tag = std::find_if(tags_.rbegin(), tags_.rend(),
                                      [&](const Tag& t) { return t.failure == i; });
        if (tag != tags_.rend()) {
            failure.reason = tag->reason;
            for (const std::u16string& other : tag->others)
                failure.paths.push_back(Resolved(other));
        }
        result_.failures.push_back(std::move(failure));
    }
}

bool IsPassedOver(Reason reason) {
    return reason == Reason::NotText || reason == Reason::LfLineEnds;
}

// A rule's refusal is the file's only failure when it is one: the rules come before any step
// that could fail in another way.
FileStatus FileRecord::StatusOf() const {
    bool ignored = false;
    for (const FileFailure& failure : result_.failures) {
        if (!IsPassedOver(failure.reason)) return FileStatus::Failed;
        ignored = true;
    }
    if (ignored) return FileStatus::Ignored;
    if (skipped_) return FileStatus::Skipped;
    if (!result_.headerFiles.empty()) return FileStatus::Created;
    return changed_ ? FileStatus::Changed : FileStatus::Unchanged;
}

FileResult FileRecord::Finish() {
    GatherFailures();
    ResolveHeaderFiles();
    if (backup_) {
        result_.backup =
            backupHost_.empty() ? Resolved(*backup_) : FilePath{*backup_, std::move(backupHost_)};
    }
    result_.status = StatusOf();
    // A step that ended after the signal either saw it at a safe point or could have; one that
    // ended before it (a file of a group reported after the signal) was done.
    result_.interrupted = platform::InterruptSignal() != 0;
    if (result_.status == FileStatus::Ignored) result_.reason = result_.failures.front().reason;
    if (result_.status == FileStatus::Skipped) result_.reason = *skipped_;
    if (ctx_.Record == this) ctx_.Record = nullptr;
    return std::move(result_);
}

void Refuse(BatchContext& ctx, Reason reason, const platform::PlatformError& error,
            const std::vector<std::u16string>& others) {
    ctx.Error.Set(error);
    if (ctx.Record == nullptr || ctx.Error.AllNumbers().empty()) return;
    ctx.Record->tags_.push_back({ctx.Error.AllNumbers().size() - 1, reason, others});
}

void NoteReasonOfLast(BatchContext& ctx, Reason reason) {
    if (ctx.Record == nullptr || ctx.Error.AllNumbers().empty()) return;
    ctx.Record->tags_.push_back({ctx.Error.AllNumbers().size() - 1, reason, {}});
}

void NoteNotFound(BatchContext& ctx, const std::u16string& description) {
    if (ctx.Record == nullptr) return;
    FileRecord& record = *ctx.Record;
    record.result_.failures.push_back({platform::ErrorNumber::FileNotFound,
                                       Reason::NotFound,
                                       description,
                                       {record.Resolved(record.path_)}});
}

void NoteSkipped(BatchContext& ctx, Reason reason, const std::u16string& backup) {
    if (ctx.Record == nullptr) return;
    ctx.Record->skipped_ = reason;
    ctx.Record->backup_ = backup;
    ctx.Record->backupHost_.clear();
}

void NoteChanged(BatchContext& ctx, std::uint64_t changes) {
    if (ctx.Record == nullptr) return;
    ctx.Record->changed_ = true;
    ctx.Record->result_.changes = changes;
}

void NoteBackupKept(BatchContext& ctx, const std::u16string& backup,
                    const std::string& madeAtHost) {
    if (ctx.Record == nullptr) return;
    ctx.Record->backup_ = backup;
    ctx.Record->backupHost_ = madeAtHost;
}

void NoteBackupGone(BatchContext& ctx) {
    if (ctx.Record == nullptr) return;
    ctx.Record->backup_.reset();
    ctx.Record->backupHost_.clear();
}

void NoteHeaderFile(BatchContext& ctx, const std::u16string& header) {
    if (ctx.Record != nullptr) ctx.Record->headers_.push_back(header);
}

void NoteRemark(BatchContext& ctx, NoteKind kind, const std::u16string& description,
                const std::u16string& path) {
    if (ctx.Record == nullptr) return;
    ctx.Record->result_.notes.push_back({kind, description, ctx.Record->Resolved(path)});
}

}  // namespace core
