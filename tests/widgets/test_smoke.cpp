#include <gtest/gtest.h>

#include <QApplication>

TEST(WidgetHarness, RunsOnTheOffscreenPlatform) {
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}
