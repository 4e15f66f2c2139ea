// SPDX-License-Identifier: MIT
// The window tests need one application object, made before any test and after gtest has read its
// flags; listing the tests needs none, so that it works without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "ui/app_setup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // Settings that a window keeps go to a folder of this run, never to those of the user who
    // runs the tests.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    ui::InstallAppDefaults(app);
    return RUN_ALL_TESTS();
}
