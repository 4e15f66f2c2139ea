// SPDX-License-Identifier: MIT
#include "ui/dialog_places.h"

#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/errors.h"

namespace ui {

namespace {

// The drive-letter path of an existing host folder; nothing when no drive holds it.
std::optional<std::u16string> ViewFolder(platform::FileSystem& fs, const QByteArray& host) {
    std::error_code ignored;
    if (host.isEmpty() || !std::filesystem::is_directory(host.toStdString(), ignored)) {
        return std::nullopt;
    }
    try {
        return fs.FromHost(host.toStdString());
    } catch (const platform::PlatformError&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<Place> DialogPlaces(platform::FileSystem& fs, const std::u16string& lastBatchFolder) {
    std::vector<Place> places;
    // HOME as bytes: a home folder whose name is not UTF-8 is still reached.
    const std::optional<std::u16string> home = ViewFolder(fs, qgetenv("HOME"));
    if (home) places.push_back({Place::Kind::Home, QStringLiteral("ホーム"), *home});
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (const auto folder = ViewFolder(fs, QFile::encodeName(desktop)); folder && folder != home) {
        places.push_back({Place::Kind::Desktop, QStringLiteral("デスクトップ"), *folder});
    }
    for (const std::u16string& drive : fs.Drives()) {
        const std::u16string root = drive + u'\\';
        places.push_back({Place::Kind::Drive, QString::fromStdU16String(root), root});
    }
    if (!lastBatchFolder.empty()) {
        places.push_back(
            {Place::Kind::LastBatch, QStringLiteral("前回のフォルダ"), lastBatchFolder});
    }
    return places;
}

}  // namespace ui
