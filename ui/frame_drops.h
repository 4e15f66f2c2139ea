// SPDX-License-Identifier: MIT
#pragma once
// Files dropped on the main window's frames: a drop on a frame, on anything inside it, is handed
// on as that frame's number and the dropped host paths. Elsewhere on the window nothing takes a
// drop. While files that would be taken are dragged over a frame, that frame is highlighted. The
// hand-over comes from the event loop after the drop has ended, so that the file manager is not
// kept waiting while a batch runs.
#include <QObject>
#include <QPalette>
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

    // The frame highlighted now, -1 when none is.
    int Highlighted() const { return highlighted_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Highlight(int frame);

    std::vector<QWidget*> frames_;
    int highlighted_ = -1;
    QPalette unhighlighted_;  // the highlighted frame's own palette
    std::function<bool()> accepting_;
    Dropped dropped_;
    QTimer handOver_;  // fires once the drop has ended
    int pendingFrame_ = 0;
    std::vector<std::string> pendingPaths_;
};

}  // namespace ui
