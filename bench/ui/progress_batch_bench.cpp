// A newline-conversion batch of small files through the real progress window, against the same
// batch with window services that show nothing; prints both times and the cost per file.
// Usage: progress_batch_bench [FILES]   (default 2000; run it on a display, e.g. under Xvfb)
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/batch_context.h"
#include "core/file_open.h"
#include "core/null_ui.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/app_setup.h"
#include "ui/file_picker.h"
#include "ui/frm_wp.h"
#include "ui/message_boxes.h"

namespace {

// Files of a few CR-ended lines, as the conversion's typical input.
void MakeFiles(const QString& dir, int count) {
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        std::ofstream(QDir(dir).filePath(QStringLiteral("f%1.txt").arg(i, 5, 10, QChar(u'0')))
                          .toStdString(),
                      std::ios::binary)
            << "line one\rline two of the file\rline three\r";
    }
}

// The dialog's string for all files of the directory: the directory, then each name after a 0.
std::u16string Selection(platform::FileSystem& fs, const QString& dir, int count) {
    std::u16string s = fs.FromHost(QDir(dir).absolutePath().toStdString());
    for (int i = 0; i < count; ++i) {
        s += u'\0';
        s += QStringLiteral("f%1.txt").arg(i, 5, 10, QChar(u'0')).toStdU16String();
    }
    return s;
}

double RunBatch(core::UiServices& services, core::RunState& state, platform::FileSystem& fs,
                platform::PendingError& error, std::u16string selection) {
    core::BatchContext ctx{state, services, fs, error};
    state.Mode = 2;
    const auto start = std::chrono::steady_clock::now();
    core::FileOpen(ctx, selection);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::InstallAppDefaults(app);
    const int files = argc > 1 ? std::atoi(argv[1]) : 2000;

    QTemporaryDir root;
    const QString withWindow = root.filePath(QStringLiteral("window"));
    const QString withoutWindow = root.filePath(QStringLiteral("null"));
    MakeFiles(withWindow, files);
    MakeFiles(withoutWindow, files);

    platform::HostFileSystem fs;
    platform::PendingError error;

    core::RunState state;
    ui::QtFilePicker picker;
    ui::frmWP main({state, fs, error, picker, ui::AppMessageBoxes(), {}, {}});
    main.Show();
    main.Check1.SetValue(0);  // backups deleted in both runs
    QCoreApplication::processEvents();
    const double windowSeconds = RunBatch(main.Services(), state, fs, error,
                                          Selection(fs, withWindow, files));
    const int windowCount = state.FileCount;

    core::RunState nullState;
    core::NullUi null;
    null.state = &nullState;
    const double nullSeconds = RunBatch(null, nullState, fs, error,
                                        Selection(fs, withoutWindow, files));

    std::printf("files: %d (changed with window %d, without %d)\n", files, windowCount,
                static_cast<int>(nullState.FileCount));
    std::printf("with progress window: %.3f s (%.3f ms per file)\n", windowSeconds,
                windowSeconds * 1000 / files);
    std::printf("without window:       %.3f s (%.3f ms per file)\n", nullSeconds,
                nullSeconds * 1000 / files);
    std::printf("window cost: %.3f ms per file (target at most 1 ms); ratio %.2f\n",
                (windowSeconds - nullSeconds) * 1000 / files, windowSeconds / nullSeconds);
    return 0;
}
