// The window paints while a build runs: another window laid over it and taken away leaves no
// image of itself behind. Run on an X server with a window manager (app_window_repaint_on_x):
// there, as on a desktop, a region a window uncovers holds what covered it until the program
// draws it again. The build is held on its page reader until the window has been uncovered, so
// the window can only have drawn it from its own thread while the build ran.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "gui/pages/preview_page.h"
#include "tests/app/window_fakes.h"
#include "tests/support/fault_env.h"
#include "tests/support/held_pages.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_widgets.h"

namespace tolvane {
namespace {

using testing::ClickByName;

// How many pixels of `image` are of `color`.
int PixelsOf(const QImage& image, QColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

TEST(WindowRepaintOnXTest, AWindowUncoveredWhileABuildRunsIsDrawnAgain) {
    const testing::TempFolder program;
    testing::MakeShippedProgramFolder(program.path());
    std::filesystem::create_directories(program / "site/Tolvane Project");
    testing::PutFile(program / "site/a.html", "<p>a</p>");
    testing::FakeServices fakes = testing::MakeFakeServices();
    MainWindow window(std::move(fakes.services));
    window.Items().SetItemLines(LineList{"../a.html=Alpha"});
    SearchBuilder& builder = window.Preview().Builder();
    builder.SetProgramFolder(program.path());
    builder.SetLinkFolder(program / "site/Tolvane Project/");
    testing::HeldPages held;
    builder.SetPageTextReaders(held.Readers());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ClickByName(window, "previewButton");
    held.WaitUntilHeld();
    ASSERT_TRUE(window.Preview().Building());
    QTest::qWait(0);  // the progress line shows

    const QColor cover_color(255, 0, 255);
    QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setAutoFillBackground(true);
    QPalette palette = cover.palette();
    palette.setColor(QPalette::Window, cover_color);
    cover.setPalette(palette);
    cover.setGeometry(window.geometry());
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    QScreen& screen = *window.screen();
    const QRect area = window.geometry();
    const auto shown = [&] {
        return screen.grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return PixelsOf(shown(), cover_color) > 0; }))
        << "the cover never showed over the window";

    QElapsedTimer uncovered;
    cover.hide();
    uncovered.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return PixelsOf(shown(), cover_color) == 0; }, 20'000))
        << "the window kept the cover's image while the build ran";
    EXPECT_TRUE(window.Preview().Building()) << "drawn while the build ran";
    std::printf("the uncovered window was drawn again after %lld ms\n",
                static_cast<long long>(uncovered.elapsed()));

    held.Release();
    EXPECT_TRUE(testing::WaitForBuilds(window.Preview()));
}

}  // namespace
}  // namespace tolvane
