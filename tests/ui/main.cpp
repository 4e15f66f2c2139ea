// SPDX-License-Identifier: MIT
// The window tests need one application object, made before any test and after gtest has read its
// flags; listing the tests needs none, so that it works without a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/app_setup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    ui::InstallAppDefaults(app);
    return RUN_ALL_TESTS();
}
