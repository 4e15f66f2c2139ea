// SPDX-License-Identifier: MIT
// The WRD fix of one large file with many commands through the real progress window, against the
// same batch with window services that show nothing; prints both and their ratio.
// Usage: wrd_window_bench [MIB] [ROUNDS]   (default 64 and 3; run it on a display, e.g. Xvfb)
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
#include "ui/app_setup.h"
#include "ui/frm_wp.h"

namespace {

// Lines of a WRD script, one command in every 164 bytes, as in a large real one.
long MakeFile(const std::string& path, long mib) {
    const std::string line =
        "@LOCATE(12,34)@MES(\"The hero walks into the castle; the guards look up.\")@WAIT(30)"
        "@COLOR(7)@PLAY(2)@MES(\"Nobody answers. The hall is empty and so cold.\")@WAIT(10)\r\n";
    std::string block;
    while (block.size() + line.size() <= (std::size_t{1} << 20)) block += line;
    const long lines = static_cast<long>(block.size() / line.size());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (long i = 0; i < mib; ++i)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    return lines * mib;
}

double RunBatch(core::UiServices& services, core::RunState& state, platform::FileSystem& fs,
                platform::PendingError& error, const std::string& hostPath) {
    core::BatchContext ctx{state, services, fs, error};
    state.Mode = 1;
    std::u16string selection = fs.FromHost(hostPath);
    const auto start = std::chrono::steady_clock::now();
    core::FileOpen(ctx, selection);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    ui::PrepareWindowSystem();
    QApplication app(argc, argv);
    ui::InstallAppDefaults(app);
    const long mib = argc > 1 ? std::atol(argv[1]) : 64;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists()
                           ? QStringLiteral("/dev/shm/devezar-bench-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/devezar-bench-XXXXXX"));
    ui::Program program;
    ui::frmWP& main = program.MainWindow();
    main.Show();
    main.Check1.SetValue(0);  // backups deleted in both runs
    QCoreApplication::processEvents();
    core::RunState nullState;
    core::NullUi null;
    null.state = &nullState;

    const std::string file = root.filePath(QStringLiteral("script.wrd")).toStdString();
    long commands = 0;
    std::vector<double> window, headless;
    // The two run in turn, so that a slow moment of the machine lands on both.
    for (int round = 0; round < rounds; ++round) {
        commands = MakeFile(file, mib);
        window.push_back(
            RunBatch(main.Services(), program.State(), program.Fs(), program.Error(), file));
        MakeFile(file, mib);
        headless.push_back(RunBatch(null, nullState, program.Fs(), program.Error(), file));
    }
    const double w = bench::Median(window), h = bench::Median(headless);
    std::printf("WRD fix, %ld MiB with %ld commands, median of %d rounds in turn\n", mib, commands,
                rounds);
    std::printf("  with the progress window %.3f s, without a window %.3f s\n", w, h);
    std::printf("  window / headless                           %5.2f x   (goal <= 2)\n",
                bench::MedianRatio(window, headless));
    return 0;
}
