// The window's place on a small screen at scale factor 2 (run with QT_SCALE_FACTOR=2 on an
// off-screen screen of 1280 x 900 pixels: 640 x 450 at that scale), and the placing rule.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/main_window.h"
#include "tests/app/window_fakes.h"

namespace tolvane {
namespace {

TEST(PositionOnScreenTest, KeepsAFittingPlaceElseMovesTheLeastToLieWhollyOnTheArea) {
    const QRect area(0, 0, 640, 450);
    const struct {
        const char* what;
        QRect frame;
        QPoint placed;
    } cases[] = {
        {"fits", {193, 117, 300, 200}, {193, 117}},
        {"fits exactly", {0, 0, 640, 450}, {0, 0}},
        {"off the right", {193, 117, 535, 300}, {105, 117}},
        {"off the bottom", {10, 300, 200, 200}, {10, 250}},
        {"off both", {600, 400, 100, 100}, {540, 350}},
        {"off the top left", {-30, -10, 100, 100}, {0, 0}},
        {"larger than the area", {100, 100, 700, 500}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PositionOnScreen(c.frame, area), c.placed) << c.what;
    }
    // An area that does not start at the screen's corner (a panel on the left or on top).
    EXPECT_EQ(PositionOnScreen({0, 0, 100, 100}, {40, 30, 600, 400}), QPoint(40, 30));
}

TEST(WindowPlacementTest, AtScaleTwoOnASmallScreenTheWindowLiesWhollyOnIt) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The environment this test is run in: 1280 x 900 pixels at scale 2.
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 640, 450));
    ASSERT_EQ(screen->devicePixelRatio(), 2.0);

    testing::FakeServices fakes = testing::MakeFakeServices();
    MainWindow window(std::move(fakes.services));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), MainWindow::kClientSize);
    EXPECT_TRUE(screen->availableGeometry().contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
    // Moved only as far as needed: still as low as its fixed place puts it.
    EXPECT_EQ(window.geometry().y(), MainWindow::kPosition.y());
}

}  // namespace
}  // namespace tolvane
