// SPDX-License-Identifier: MIT
#include "core/durability_group.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/backup_name.h"
#include "core/text_rules.h"
#include "platform/ascii_case.h"

namespace core {

void DurabilityGroup::Hold(const std::u16string& path, RewriteResult result) {
    bytes_ += result.scan.size;
    std::u16string backup = result.backup;
    foldedBackups_.insert(platform::FoldAscii(backup));
    members_.push_back(Member{path, std::move(backup), std::move(result)});
}

RewriteResult DurabilityGroup::Resume(const std::u16string& path) {
    const auto member = std::find_if(members_.begin(), members_.end(),
                                     [&](const Member& m) { return !m.resumed && m.path == path; });
    if (member == members_.end() || stage_ != Stage::Rewriting) {
        throw std::logic_error("the group holds no backup of this file");
    }
    member->resumed = true;
    resumed_ = &*member;
    return std::move(member->held);
}

void DurabilityGroup::Settle(RewriteResult& result, bool keepBackup) {
    if (resumed_ == nullptr || resumed_->rewritten) {
        throw std::logic_error("the group did not hold this file");
    }
    resumed_->held = std::move(result);
    resumed_->rewritten = true;
    resumed_->keepBackup = keepBackup;
}

bool DurabilityGroup::MeetsBackupOfMember(const std::u16string& path) const {
    return foldedBackups_.count(platform::FoldAscii(path)) != 0 ||
           foldedBackups_.count(platform::FoldAscii(BackupName(AsciiLower(path)))) != 0;
}

}  // namespace core
