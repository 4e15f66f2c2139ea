// SPDX-License-Identifier: MIT
// A newline-conversion batch of small files through the real progress window, against the same
// batch with window services that show nothing; prints both times and the cost per file.
// Usage: progress_batch_bench [FILES]   (default 2000; run it on a display, e.g. under Xvfb)
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "core/batch_context.h"
#include "core/file_open.h"
#include "core/null_ui.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/app_setup.h"
#include "ui/frm_wp.h"

namespace {

// Files of a few CR-ended lines, as the conversion's typical input.
void MakeFiles(const QString& dir, int count) {
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        std::ofstream(
            QDir(dir).filePath(QStringLiteral("f%1.txt").arg(i, 5, 10, QChar(u'0'))).toStdString(),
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

// The window calls that the conversion of one small file makes, without the file work.
double ProgressCallsAlone(core::UiServices& ui, int files) {
    ui.ShowProgress(u"改行ｺｰﾄﾞの変更");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < files; ++i) {
        const std::u16string n = QString::number(i).toStdU16String();
        ui.SetFileLine(u"変更中のﾌｧｲﾙ: c:\\dev\\shm\\devezar-bench\\window0\\f" + n + u".txt");
        ui.SetCountLine(u"変更ﾌｧｲﾙ数: " + n);
        ui.ResetBar();
        for (std::int16_t percent : {20, 64, 100}) {
            if (ui.BarText() != QString::number(percent).toStdU16String() + u"%")
                ui.SetBar(percent);
        }
        ui.SetCountLine(u"変更ﾌｧｲﾙ数: " + QString::number(i + 1).toStdU16String());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ui.CloseProgress();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    ui::PrepareWindowSystem();
    QApplication app(argc, argv);
    ui::InstallAppDefaults(app);
    const int files = argc > 1 ? std::atoi(argv[1]) : 2000;

    // In memory where the host has it: the disk's flushes would otherwise drown the window's
    // share in noise.
    QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists()
                           ? QStringLiteral("/dev/shm/devezar-bench-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/devezar-bench-XXXXXX"));
    ui::Program program;
    platform::HostFileSystem& fs = program.Fs();
    platform::PendingError& error = program.Error();
    core::RunState& state = program.State();
    ui::frmWP& main = program.MainWindow();
    main.Show();
    main.Check1.SetValue(0);  // backups deleted in both runs
    QCoreApplication::processEvents();
    core::RunState nullState;
    core::NullUi null;
    null.state = &nullState;

    // Rounds alternate between the two, and the medians are printed, so that a slow moment of the
    // machine does not land on one side only.
    constexpr int kRounds = 3;
    std::vector<double> windowRounds, nullRounds;
    for (int round = 0; round < kRounds; ++round) {
        const QString withWindow = root.filePath(QStringLiteral("window%1").arg(round));
        const QString withoutWindow = root.filePath(QStringLiteral("null%1").arg(round));
        MakeFiles(withWindow, files);
        MakeFiles(withoutWindow, files);
        windowRounds.push_back(
            RunBatch(main.Services(), state, fs, error, Selection(fs, withWindow, files)));
        nullRounds.push_back(
            RunBatch(null, nullState, fs, error, Selection(fs, withoutWindow, files)));
    }
    const double windowSeconds = bench::Median(windowRounds);
    const double nullSeconds = bench::Median(nullRounds);
    const int windowCount = state.FileCount;
    const double callsSeconds = ProgressCallsAlone(main.Services(), files);

    std::printf("medians of %d alternating rounds, files in %s\n", kRounds,
                root.path().toLocal8Bit().constData());
    std::printf("files: %d (changed with window %d, without %d)\n", files, windowCount,
                static_cast<int>(nullState.FileCount));
    std::printf("with progress window: %.3f s (%.3f ms per file)\n", windowSeconds,
                windowSeconds * 1000 / files);
    std::printf("without window:       %.3f s (%.3f ms per file)\n", nullSeconds,
                nullSeconds * 1000 / files);
    std::printf("window cost: %.3f ms per file (target at most 1 ms); ratio %.2f\n",
                (windowSeconds - nullSeconds) * 1000 / files,
                bench::MedianRatio(windowRounds, nullRounds));
    std::printf("progress calls of one file, without the file work: %.3f ms per file\n",
                callsSeconds * 1000 / files);
    return 0;
}
