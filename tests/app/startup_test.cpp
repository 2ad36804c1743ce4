/*
 * These tests cover the program's startup helpers. ListFileArgument picks the list file to open
 * from the command-line arguments. RunProgram asks a factory for the window, runs the application
 * and returns its exit code. When the factory throws, RunProgram hands one error text to the given
 * show function and returns 1. Each test passes a lambda that collects the shown texts, so no real
 * box appears and the texts can be compared.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimer>

#include "core/files/error.h"

namespace tolvane {
namespace {

TEST(StartupTest, TheFirstArgumentIsTheListFileToOpen) {
    EXPECT_EQ(ListFileArgument({"Tolvane"}), std::nullopt);
    EXPECT_EQ(ListFileArgument({"Tolvane", "/home/me/My Site.til"}), "/home/me/My Site.til");
    // Arguments after the second are ignored, and the accented name comes back as its UTF-8 bytes.
    EXPECT_EQ(ListFileArgument({"Tolvane", "caf\u00e9.til", "more"}), "caf\xc3\xa9.til");
}

TEST(StartupTest, AnErrorWhileBuildingTheWindowEndsWithTheApplicationErrorBoxAndCodeOne) {
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    std::vector<std::string> shown;
    const auto show = [&shown](const std::string& text) { shown.push_back(text); };

    const int code = RunProgram(
        application, []() -> std::unique_ptr<QWidget> { throw Error("No browser component"); },
        show);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(shown.size(), 1u);
    // The box text names the exception's type, the test binary as module and an address of 8 to 16
    // upper-case hex digits. It then gives the message with a full stop, each line ending in CRLF.
    const QRegularExpression form(
        "^Exception tolvane::Error in module app_qt_tests at [0-9A-F]{8,16}\\.\r\n"
        "No browser component\\.\r\n$");
    EXPECT_TRUE(form.match(QString::fromStdString(shown[0])).hasMatch()) << shown[0];

    shown.clear();
    EXPECT_EQ(RunProgram(
                  application, []() -> std::unique_ptr<QWidget> { throw 42; }, show),
              1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Exception int in module"), std::string::npos) << shown[0];
    // An exception that is not an Error has no message, so the text ends with a full stop, its
    // CRLF and then an empty CRLF line.
    EXPECT_TRUE(shown[0].ends_with(".\r\n\r\n")) << shown[0];
}

TEST(StartupTest, ClosingTheBuiltWindowEndsWithCodeZero) {
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    bool boxed = false;
    const int code = RunProgram(
        application,
        [] {
            auto window = std::make_unique<QWidget>();
            // The single shot fires only once RunProgram's event loop runs. Quitting then ends
            // that loop so RunProgram returns. Using the window as the context drops the call if
            // the window is gone first.
            QTimer::singleShot(0, window.get(), [w = window.get()] {
                w->close();
                QCoreApplication::quit();
            });
            return window;
        },
        [&boxed](const std::string&) { boxed = true; });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(boxed);
}

}  // namespace
}  // namespace tolvane
