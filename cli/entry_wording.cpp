// SPDX-License-Identifier: MIT
#include "cli/entry_wording.h"

#include <cstring>

#include "platform/errors.h"

namespace cli {

// Words a walk's entry for the report: LineOfEntry picks the status, reason code and sentence by
// the entry's reason, and HostErrorText supplies the sentence where an errno has to be explained.
// Trailing newlines of the Japanese description are cut, so the sentence does not end in a line
// break.
std::string HostErrorText(int err, Language language) {
    if (language == Language::English) return std::strerror(err);
    std::u16string description = platform::FromErrno(err).description();
    while (!description.empty() && description.back() == u'\n') description.pop_back();
    return TextBytes(description);
}

FileLine LineOfEntry(const TreeEntry& entry, Language language) {
    FileLine line;
    line.host = entry.host;
    // Link and Hidden give Ignored; NotFound, for one, gives Failed.
    line.status = IsPassedOver(entry.reason) ? Status::Ignored : Status::Failed;
    const auto say = [&](const char* reason, const Wording& wording) {
        // The code is the same in both languages; only the sentence follows the language.
        line.reason = reason;
        line.detail = wording.In(language);
    };
    switch (entry.reason) {
        case EntryReason::Link:
            say("link", {"a symbolic link in a walk is not followed",
                         "ディレクトリの中のシンボリックリンクはたどりません"});
            break;
        case EntryReason::Hidden:
            say("hidden", {"hidden; --hidden walks it", "隠しファイルです（--hidden で対象）"});
            break;
        case EntryReason::NotFound:
            say("not-found", {"file not found", "ファイルが見つかりません。"});
            break;
        case EntryReason::NotRegular:
            say("not-regular", {"not a regular file", "通常のファイルではありません。"});
            break;
        case EntryReason::HostError:
        case EntryReason::None:
            line.reason = "host-error";
            // Here the sentence depends on the entry itself, through its errno.
            line.detail = HostErrorText(entry.error, language);
            break;
    }
    return line;
}

}  // namespace cli
