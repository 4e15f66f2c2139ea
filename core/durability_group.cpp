// SPDX-License-Identifier: MIT
#include "core/durability_group.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/backup_name.h"
#include "platform/ascii_case.h"

namespace core {

void DurabilityGroup::Hold(const std::u16string& path, RewriteResult result) {
    bytes_ += result.scan.size;
    // A copy, because Resume later moves the whole result out of the member, which must still know
    // its backup name. The folded form is taken before the name is moved on.
    std::u16string backup = result.backup;
    foldedBackups_.insert(platform::FoldAscii(backup));
    members_.push_back(Member{path, std::move(backup), std::move(result)});
}

RewriteResult DurabilityGroup::Resume(const std::u16string& path) {
    // The second stage takes the members in the order the first held them: the search starts
    // after the last one resumed.
    const auto fits = [&](const Member& m) { return !m.resumed && m.path == path; };
    const auto next = members_.begin() + static_cast<std::ptrdiff_t>(resumeFrom_);
    auto member = std::find_if(next, members_.end(), fits);
    if (member == members_.end()) {
        member = std::find_if(members_.begin(), next, fits);
        // A failed search of the front part returns next, which can be a real member, so it is
        // turned into end(). With A, B, C held and B passed over, resuming C sets resumeFrom_ to
        // 3; a later request for B is found here.
        if (member == next) member = members_.end();
    }
    if (member == members_.end() || stage_ != Stage::Rewriting) {
        throw std::logic_error("the group holds no backup of this file");
    }
    member->resumed = true;
    // This points into members_, so no Hold that could make the list grow may come before the
    // matching Settle.
    resumed_ = &*member;
    resumeFrom_ = static_cast<std::size_t>(member - members_.begin()) + 1;
    return std::move(member->held);
}

void DurabilityGroup::Settle(RewriteResult& result, bool keepBackup) {
    // Each Settle needs its own Resume before it: a second one for the same member finds rewritten
    // set and throws.
    if (resumed_ == nullptr || resumed_->rewritten) {
        throw std::logic_error("the group did not hold this file");
    }
    resumed_->held = std::move(result);
    resumed_->rewritten = true;
    resumed_->keepBackup = keepBackup;
}

bool DurabilityGroup::MeetsBackupOfMember(const std::u16string& path) const {
    foldedPath_.assign(path);
    platform::FoldAsciiIn(foldedPath_);
    if (foldedBackups_.count(foldedPath_) != 0) return true;
    // The backup name of a folded path is folded already.
    AssignBackupName(foldedPath_, foldedPathBackup_);
    // Catches two files that share a backup name: a.txt and A.log both lead to a.bak.
    return foldedBackups_.count(foldedPathBackup_) != 0;
}

}  // namespace core
