// SPDX-License-Identifier: MIT
#include "ui/folder_history.h"

namespace ui {

// Keeps visited folders in a list with a current index: with A, B, C and the index on B, visiting
// D leaves A, B, D. Move relies on At for its bounds.
void FolderHistory::Visit(const std::u16string& folder) {
    if (!folders_.empty() && folders_[current_] == folder) return;
    if (!folders_.empty()) folders_.resize(current_ + 1);
    folders_.push_back(folder);
    current_ = folders_.size() - 1;
}

std::optional<std::u16string> FolderHistory::At(int step) const {
    // Signed arithmetic makes a step back from index 0 give -1, which is refused, instead of
    // wrapping round.
    const auto target = static_cast<std::ptrdiff_t>(current_) + step;
    if (folders_.empty() || target < 0 || target >= static_cast<std::ptrdiff_t>(folders_.size())) {
        return std::nullopt;
    }
    return folders_[static_cast<std::size_t>(target)];
}

void FolderHistory::Move(int step) {
    if (At(step)) current_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(current_) + step);
}

}  // namespace ui
