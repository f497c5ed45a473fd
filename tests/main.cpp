#include <QApplication>

#include <gtest/gtest.h>

// Widgets, fonts and palettes need the application object before any test touches them.
int main(int argc, char** argv) {
    QApplication App(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
