// SPDX-License-Identifier: MIT
#pragma once
// The folders the file-open dialog has shown, for its back and forward buttons: visiting a folder
// drops the ones ahead, as a browser does; showing the same folder again adds nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class FolderHistory {
  public:
    void Visit(const std::u16string& folder);
    // The folder `step` places away (-1 back, +1 forward), if there is one; Move goes there once
    // it has been shown.
    std::optional<std::u16string> At(int step) const;
    void Move(int step);

  private:
    std::vector<std::u16string> folders_;
    std::size_t current_ = 0;
};

}  // namespace ui
