// SPDX-License-Identifier: MIT
#include "ui/app_setup.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/message_boxes.h"

namespace ui {

void PrepareWindowSystem() {
    // A batch repaints the progress window synchronously several times per file. On X11, Qt's
    // shared-memory images make each such repaint wait for the server to finish reading the one
    // before, which took three times as long as the paint itself; copying the few changed pixels
    // over the connection does not wait. The user's own setting of the variable wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

void InstallAppDefaults(QApplication& app) {
    // The file-open dialog's settings file: ~/.config/devezar/devezar.conf (XDG_CONFIG_HOME).
    QCoreApplication::setOrganizationName(QStringLiteral("devezar"));
    QCoreApplication::setApplicationName(QStringLiteral("devezar"));
    QFont font(QStringLiteral("IPAPGothic"));
    // Fallbacks for systems without the IPA fonts: another proportional Japanese Gothic, then
    // whatever sans-serif face the system gives for Japanese text.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                      QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kDefaultFontPoints);
    QApplication::setFont(font);

    // The translator lives as long as the application, which owns it.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

Program::Program()
    : picker_(fs_, AppMessageBoxes()),
      main_({state_, fs_, error_, picker_, AppMessageBoxes(), {}, {}}) {}

}  // namespace ui
