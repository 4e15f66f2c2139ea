// SPDX-License-Identifier: MIT
#include "ui/common_dialog.h"

#include <QFile>
#include <QFileInfo>

#include "platform/errors.h"
#include "ui/file_filter.h"

namespace ui {

namespace {
std::string HostBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
}  // namespace

QString CommonDialog::HostDirectory() {
    if (InitDir.empty()) return {};
    try {
        return QFile::decodeName(QByteArray::fromStdString(fs_.ToHost(InitDir)));
    } catch (const platform::PlatformError&) {
        // A directory that cannot be mapped (its drive has gone) is no reason to refuse the
        // dialog; it opens in its default place instead.
        return {};
    }
}

void CommonDialog::ShowOpen(QWidget* parent) {
    FilePickRequest request;
    request.title = QString::fromStdU16String(DialogTitle);
    request.nameFilters = NameFiltersFromPipes(Filter);
    request.selectedFilter = FilterIndex > 0 ? FilterIndex - 1 : 0;
    request.directory = HostDirectory();
    request.defaultSuffix = QString::fromStdU16String(DefaultExt);
    request.multiSelect = (Flags & kOfnAllowMultiSelect) != 0;

    const std::optional<QStringList> chosen = picker_.PickExistingFiles(parent, request);
    if (!chosen || chosen->isEmpty()) {
        if (CancelError) throw platform::PlatformError(platform::ErrorNumber::Cancel);
        FileName.clear();
        return;
    }
    FileName = SelectionString(*chosen);
}

std::u16string CommonDialog::SelectionString(const QStringList& hostPaths) {
    std::u16string result;
    if (hostPaths.size() == 1) {
        result = fs_.FromHost(HostBytes(QFileInfo(hostPaths.front()).absoluteFilePath()));
    } else {
        const QString directory = QFileInfo(hostPaths.front()).absolutePath();
        result = fs_.FromHost(HostBytes(directory));
        for (const QString& path : hostPaths) {
            const QFileInfo info(path);
            result += u'\0';
            // The batch driver also takes a name that is a full path: a file from another
            // directory keeps its own.
            if (info.absolutePath() == directory) {
                result += platform::HostNameToText(HostBytes(info.fileName()));
            } else {
                result += fs_.FromHost(HostBytes(info.absoluteFilePath()));
            }
        }
    }
    if (result.size() > static_cast<std::size_t>(MaxFileSize)) {
        throw platform::PlatformError(platform::ErrorNumber::NameTooLong);
    }
    return result;
}

}  // namespace ui
