// SPDX-License-Identifier: MIT
#include "ui/frame_drops.h"

#include <QDropEvent>
#include <QMimeData>
#include <algorithm>
#include <utility>

#include "ui/dropped_files.h"

namespace ui {

namespace {

std::optional<std::vector<std::string>> DroppedPaths(const QDropEvent& event) {
    const QMimeData* data = event.mimeData();
    if (data == nullptr || !data->hasFormat(QStringLiteral("text/uri-list"))) return std::nullopt;
    // The raw list, not QMimeData::urls(): the bytes of a name must not pass through a codec.
    return HostPathsOfUriList(data->data(QStringLiteral("text/uri-list")));
}

}  // namespace

FrameDrops::FrameDrops(const std::vector<QWidget*>& frames, std::function<bool()> accepting,
                       Dropped dropped)
    : frames_(frames), accepting_(std::move(accepting)), dropped_(std::move(dropped)) {
    for (QWidget* frame : frames_) {
        frame->setAcceptDrops(true);
        frame->installEventFilter(this);
    }
    handOver_.setSingleShot(true);
    connect(&handOver_, &QTimer::timeout, this, [this] {
        const std::vector<std::string> paths = std::exchange(pendingPaths_, {});
        dropped_(pendingFrame_, paths);
    });
}

// A frame under a drag takes the selection colour as its background, as a file manager marks
// the folder a drop would go to; the palette it had comes back when the drag leaves it.
void FrameDrops::Highlight(int frame) {
    if (frame == highlighted_) return;
    if (highlighted_ >= 0) {
        QWidget* old = frames_[static_cast<std::size_t>(highlighted_)];
        old->setAutoFillBackground(false);
        old->setPalette(unhighlighted_);
    }
    highlighted_ = frame;
    if (frame >= 0) {
        QWidget* now = frames_[static_cast<std::size_t>(frame)];
        unhighlighted_ = now->palette();
        // A third of the selection colour over the window's: marked, with its text still legible.
        const QColor ground = unhighlighted_.color(QPalette::Window);
        const QColor mark = unhighlighted_.color(QPalette::Highlight);
        QPalette palette = unhighlighted_;
        palette.setColor(QPalette::Window, QColor((2 * ground.red() + mark.red()) / 3,
                                                  (2 * ground.green() + mark.green()) / 3,
                                                  (2 * ground.blue() + mark.blue()) / 3));
        now->setPalette(palette);
        now->setAutoFillBackground(true);
    }
}

bool FrameDrops::eventFilter(QObject* watched, QEvent* event) {
    const auto found = std::find(frames_.begin(), frames_.end(), watched);
    if (found == frames_.end()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::DragLeave) {
        Highlight(-1);
        return false;
    }
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    std::optional<std::vector<std::string>> paths = DroppedPaths(*drop);
    // The files are only read: a move, after which the file manager would delete them, is never
    // what a drop here means.
    const Qt::DropActions offered = drop->possibleActions();
    const Qt::DropAction action = offered.testFlag(Qt::CopyAction)   ? Qt::CopyAction
                                  : offered.testFlag(Qt::LinkAction) ? Qt::LinkAction
                                                                     : Qt::IgnoreAction;
    if (!paths || action == Qt::IgnoreAction || !accepting_()) {
        Highlight(-1);
        drop->ignore();
        return true;
    }
    drop->setDropAction(action);
    drop->accept();
    const int frame = static_cast<int>(found - frames_.begin());
    Highlight(type == QEvent::Drop ? -1 : frame);
    if (type == QEvent::Drop) {
        pendingFrame_ = frame;
        pendingPaths_ = std::move(*paths);
        handOver_.start(0);
    }
    return true;
}

}  // namespace ui
