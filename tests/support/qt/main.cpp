#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

// Widgets, fonts and palettes need the application object before any test touches them. Listing the
// tests, as the build does to register each with CTest, touches none, and must work where no display
// is set.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> App;
    if (!testing::GTEST_FLAG(list_tests))
        App = std::make_unique<QApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
