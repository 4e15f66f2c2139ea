// SPDX-License-Identifier: MIT
#pragma once
// Files dropped on the main window's frames: a drop on a frame, on anything inside it, is handed
// on as that frame's number and the dropped host paths. Elsewhere on the window nothing takes a
// drop. The hand-over comes from the event loop after the drop has ended, so that the file
// manager is not kept waiting while a batch runs.
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class FrameDrops : public QObject {
  public:
    using Dropped = std::function<void(int frame, const std::vector<std::string>& hostPaths)>;

    // `accepting` says whether a drop would be taken now (not while a batch runs).
    FrameDrops(const std::vector<QWidget*>& frames, std::function<bool()> accepting,
               Dropped dropped);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<QWidget*> frames_;
    std::function<bool()> accepting_;
    Dropped dropped_;
    QTimer handOver_;  // fires once the drop has ended
    int pendingFrame_ = 0;
    std::vector<std::string> pendingPaths_;
};

}  // namespace ui
