// SPDX-License-Identifier: MIT
#include "ui/dialog_memory.h"

#include <QByteArray>
#include <QSettings>

#include "platform/errors.h"

namespace ui {

namespace {

// Keeps the dialog's size and last folder in QSettings under two fixed keys. The folder goes
// through ToHost when kept and through FromHost when read back.
const QString kSizeKey = QStringLiteral("FileOpenDialog/size");
const QString kFolderKey = QStringLiteral("FileOpenDialog/folder");

}  // namespace

QSize RememberedDialogSize() {
    return QSettings().value(kSizeKey).toSize();
}

void RememberDialogSize(QSize size) {
    QSettings().setValue(kSizeKey, size);
}

std::u16string RememberedFolder(platform::FileSystem& fs) {
    const QByteArray host = QSettings().value(kFolderKey).toByteArray();
    // A missing key reads as an empty array, which ends here before FromHost is asked.
    if (host.isEmpty()) return {};
    try {
        return fs.FromHost(host.toStdString());
    } catch (const platform::PlatformError&) {
        return {};
    }
}

void RememberFolder(platform::FileSystem& fs, const std::u16string& folder) {
    try {
        // Converted before anything is written, so a failed mapping leaves the folder kept earlier
        // in place.
        const std::string host = fs.ToHost(folder);
        QSettings().setValue(kFolderKey,
                             QByteArray(host.data(), static_cast<qsizetype>(host.size())));
    } catch (const platform::PlatformError&) {
        // A folder the view cannot map is not worth keeping; the next dialog opens elsewhere.
    }
}

}  // namespace ui
