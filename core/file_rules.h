// SPDX-License-Identifier: MIT
#pragma once
// The rules that decide whether a rewrite works on a file at all, for the run and the dry run
// alike. Each rule is checked before the overwrite question and before the copy, so that a file
// one of them refuses is never asked about, copied or written and gets no backup.
//
// In order: the file must not be its own backup; UTF-32 text is refused, UTF-16 text where the
// operation has no 16-bit lines; the whole file is read to tell whether it is text (a NUL inside
// its content says it is not). Then, for a file that is to be written: it must be open to
// writing; its backup name must be one the view can create; and the backup name must not hold a
// file that this batch made as another file's backup, nor one that changed since the batch
// began. The overwrite question about an older backup comes after all of them and is not this
// module's.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/byte_order_mark.h"
#include "platform/file_facts.h"
#include "platform/file_system.h"

namespace core {

struct BatchContext;
struct TextScan;

// How a front end has the rules applied.
struct FileRuleOptions {
    bool binaryAllowed = false;   // a file with NUL bytes is worked on as text (--force)
    bool unchangedFirst = false;  // a file that needs no change is found so before the question
    bool dryRun = false;          // decide only: nothing is deleted, copied or written
    // The newline conversion: an LF alone ends a line too (the terminal's --lf); else, with
    // `passOverLfFiles`, a file that holds one is passed over. The window sets neither: there such
    // an LF is text, as it always was.
    bool lfEndsLines = false;
    bool passOverLfFiles = false;
};

// The backups one batch has made, so that no later file of the batch replaces one, and the time
// the batch began, before which every backup it may replace last changed.
class BatchBackups {
  public:
    void Begin();
    // `copy` was made as the backup of `owner`, under the name it was opened by.
    void Made(platform::FileSystem& fs, const platform::OpenedFile& copy,
              const std::u16string& owner);
    // In a dry run: `backup` would be kept as the backup of `owner`.
    void Planned(const std::u16string& backup, const std::u16string& owner);
    // The file whose backup this batch made (or planned) under the name `backup`; `facts` are
    // those of the file there now, none when there is none.
    std::optional<std::u16string> OwnerOf(const std::u16string& backup,
                                          const std::optional<platform::FileFacts>& facts) const;
    // True when the file of `facts` changed after the batch began.
    bool ChangedSinceBegin(const std::optional<platform::FileFacts>& facts) const;

  private:
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::u16string> made_;  // device, inode
    // By the name in lower case; a dry run asks it for every file, over names that share their
    // directory's long prefix.
    std::unordered_map<std::u16string, std::u16string> planned_;
    std::optional<std::int64_t> beganNs_;
};

// The rules on what the file is: not its own backup, a text the operation takes (`takesUtf16`
// for one with 16-bit lines), no NUL inside it. True when the file may be worked on; when a rule
// refuses it, its refusal is pending (noted on the file's record) and false is returned. `mark`
// and `scan` are what the rules read of the file, for the operation to use.
bool PassesTextRules(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                     const std::u16string& backup, bool takesUtf16,
                     std::optional<platform::ByteOrder>& mark, TextScan& scan);

// The rule of the newline conversion on LF line ends (see FileRuleOptions), on what the text
// rules read of the file; the same return and refusal as above.
bool PassesLineEndRule(BatchContext& ctx, const std::u16string& FName, const TextScan& scan);

// The rules on writing it: the file open to writing, a backup name the view can create. Checked
// once the file is known to need a change; the same return and refusals as above.
bool PassesWriteRules(BatchContext& ctx, const platform::OpenedFile& file,
                      const std::u16string& FName, const std::u16string& backup);

// The rule on a backup name that may be taken (`taken`: a plain file is there): it must hold
// neither a backup of this batch nor a file changed since the batch began. Checked by the
// overwrite question's lookup, before it asks; the same return and refusals as above.
bool BackupNameIsFree(BatchContext& ctx, const std::u16string& FName, const std::u16string& backup,
                      bool taken);

}  // namespace core
