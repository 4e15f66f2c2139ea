// SPDX-License-Identifier: MIT
// Opening the file-open dialog on a folder of many files, against listing and stat-ing the same
// folder: makes the folder (a tenth of the names in Shift_JIS bytes), then in turn lists it with a
// status of each entry and opens the dialog on it, each time until the window system has exposed
// it and it has been painted; prints each opening, the medians and the median of the rounds'
// ratios (goal at most 4).
// The dialog's kept settings go to a temporary configuration folder, not the user's.
// Usage: file_dialog_bench [FILES] [OPENINGS]   (defaults 10000 and 9; run it on a display)
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "platform/file_system.h"
#include "ui/app_setup.h"
#include "ui/file_filter.h"
#include "ui/file_open_dialog.h"
#include "ui/message_boxes.h"

namespace {

std::filesystem::path MakeFolder(int files) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "devezar-dialog-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const std::filesystem::path folder(pattern);
    for (int i = 0; i < files; ++i) {
        const std::string number = std::to_string(100000 + i);
        // ソフト + number: Shift_JIS bytes, as archives of the period unpack them.
        const std::string name = i % 10 == 0 ? "\x83\x5c\x83\x74\x83\x67" + number + ".txt"
                                             : "file" + number + (i % 3 == 0 ? ".doc" : ".txt");
        std::ofstream(folder / name) << "x";
    }
    return folder;
}

// What any program pays to show a folder with sizes and times: one listing, one status per entry.
double ListAndStatMs(const std::filesystem::path& folder) {
    const auto start = std::chrono::steady_clock::now();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) throw std::runtime_error("opendir failed");
    std::size_t entries = 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0) ++entries;
    }
    ::closedir(dir);
    const auto end = std::chrono::steady_clock::now();
    if (entries == 0) throw std::runtime_error("nothing listed");
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double OpenOnceMs(platform::FileSystem& fs, ui::MessageBoxes& boxes,
                  const ui::FilePickRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    ui::FileOpenDialog dialog(fs, boxes, request, nullptr);
    dialog.show();
    while (dialog.windowHandle() == nullptr || !dialog.windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    QApplication::processEvents();  // the paint that the expose asked for
    const auto end = std::chrono::steady_clock::now();
    dialog.close();
    QApplication::processEvents();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::stoi(argv[1]) : 10000;
    const int openings = argc > 2 ? std::stoi(argv[2]) : 9;
    std::string config =
        (std::filesystem::temp_directory_path() / "devezar-config-XXXXXX").string();
    if (::mkdtemp(config.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ui::PrepareWindowSystem();
    QApplication app(argc, argv);
    ui::InstallAppDefaults(app);

    const std::filesystem::path folder = MakeFolder(files);
    platform::HostFileSystem fs;
    ui::QtMessageBoxes boxes;
    ui::FilePickRequest request;
    request.title = u"改行ｺｰﾄﾞの変更";
    request.filters =
        ui::FiltersFromPipes(u"ﾌｧｲﾙ (*.TXT;*.DOC;*.HED)|*.txt;*.doc;*.hed|すべてのﾌｧｲﾙ (*.*)|*.*");
    request.directory = fs.FromHost(folder.string());
    request.multiSelect = true;

    // In turn, so that a slow moment of the machine lands on both.
    std::vector<double> ms;
    std::vector<double> floor;
    for (int i = 0; i < openings; ++i) {
        floor.push_back(ListAndStatMs(folder));
        ms.push_back(OpenOnceMs(fs, boxes, request));
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(config);

    std::printf("file-open dialog on a folder of %d files, %d openings (ms):", files, openings);
    for (double m : ms) std::printf(" %.1f", m);
    const double dialog = bench::Median(ms);
    const double listed = bench::Median(floor);
    std::printf("\nmedian %.1f ms; listing and stat-ing the folder %.2f ms\n", dialog, listed);
    std::printf("  dialog / listing and stat-ing                %5.2f x   (goal <= 4)\n",
                bench::MedianRatio(ms, floor));
    return 0;
}
