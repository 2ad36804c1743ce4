/*
 * Tests the help page, built over fake link and message services, for its pinned layout, the shape
 * of the agreement text, a read-only agreement that still scrolls and selects, and opening the
 * site from the link by mouse or keyboard. Each test gets a fresh fixture page, and the fake link
 * service records every address it is asked to open, so tests assert on how many opens happened.
 * Tests that send input first show the page and wait until it is exposed or active.
 */
#include "gui/pages/help_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "tests/support/qt_widgets.h"
#include "tests/support/service_fakes.h"

namespace tolvane {
namespace {

// Members are built in declaration order, so both fakes exist before the page that is constructed
// from them.
class HelpPageTest : public ::testing::Test {
  protected:
    testing::FakeLinks links;
    testing::FakeMessages messages;
    HelpPage page{links, messages};
};

// The designed layout, pinned to the pixel on purpose (docs/kept-on-purpose.md): these
// positions and sizes are the program's design, not a restatement of the code.
TEST_F(HelpPageTest, ShowsTheProductVersionAndReleaseDateAtTheirPlaces) {
    EXPECT_EQ(page.objectName(), "helpPage");
    const struct {
        const char* name;
        const char* text;
        QPoint at;
    } labels[] = {
        {"aboutHeading", "About...", {184, 8}},
        {"versionLabel", "Tolvane Builder v.1.3.00 (Build 1.226)", {8, 32}},
        {"releaseDateLabel", "Release date: 5th February, 2006", {8, 80}},
        {"agreementLabel", "License agreement:", {8, 128}},
        {"webSiteLink", HelpPage::kSiteAddress, {8, 280}},
    };
    // Streaming the label name into each failure message tells which row of the table broke.
    for (const auto& l : labels) {
        auto& label = testing::FindByName<QLabel>(page, l.name);
        EXPECT_EQ(label.text(), l.text);
        EXPECT_EQ(label.pos(), l.at) << l.name;
        // Labels size themselves to their text.
        EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(label.text())) << l.name;
    }
    EXPECT_EQ(testing::FindByName<QLabel>(page, "aboutHeading").font().pixelSize(), 16);
    EXPECT_TRUE(testing::FindByName<QLabel>(page, "versionLabel").font().bold());
    EXPECT_EQ(testing::FindByName<QLabel>(page, "webSiteLink").cursor().shape(),
              Qt::PointingHandCursor);
    EXPECT_EQ(testing::FindByName<QPlainTextEdit>(page, "agreementText").geometry(),
              QRect(8, 144, 441, 129));
    EXPECT_FALSE(testing::FindByName<QPlainTextEdit>(page, "agreementText").font().bold());
}

TEST_F(HelpPageTest, AgreementIsAHeadingUnderlinedByEqualSignsThenParagraphs) {
    // The text must be exactly 35 lines; the second line repeats '=' once per character of the
    // first, so a 10-character heading needs 10 equal signs.
    const QStringList lines = AgreementText().split('\n');
    ASSERT_EQ(lines.size(), 35);
    EXPECT_FALSE(lines[0].isEmpty());
    EXPECT_EQ(lines[1], QString(lines[0].size(), '='));
    EXPECT_TRUE(lines[2].isEmpty());
    for (int i = 3; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].isEmpty() && lines[i - 1].isEmpty()) << "two empty lines at " << i;
    }
}

TEST_F(HelpPageTest, AgreementCannotBeChangedButScrollsAndSelects) {
    page.resize(460, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto& agreement = testing::FindByName<QPlainTextEdit>(page, "agreementText");
    // Typing, Delete and Backspace must all leave this text unchanged, which shows the box is
    // read-only.
    const QString before = agreement.toPlainText();
    agreement.setFocus();
    QTest::keyClicks(&agreement, "typed");
    QTest::keyClick(&agreement, Qt::Key_Delete);
    QTest::keyClick(&agreement, Qt::Key_Backspace);
    EXPECT_EQ(agreement.toPlainText(), before);

    EXPECT_EQ(agreement.verticalScrollBar()->value(), 0);
    // PageDown only moves the bar if the text is taller than the box.
    QTest::keyClick(&agreement, Qt::Key_PageDown);
    EXPECT_GT(agreement.verticalScrollBar()->value(), 0);
    // Ctrl+Home goes to the start, then Shift+End selects to the end of the first line, which is
    // the heading.
    QTest::keyClick(&agreement, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&agreement, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(agreement.textCursor().selectedText(), "Tolvane Builder Freeware License Agreement");
}

TEST_F(HelpPageTest, EveryClickOnTheLinkOpensTheSite) {
    page.show();
    auto& link = testing::FindByName<QLabel>(page, "webSiteLink");
    QTest::mouseClick(&link, Qt::LeftButton);
    QTest::mouseClick(&link, Qt::LeftButton);
    // Opens are not merged, so two clicks record the address twice.
    EXPECT_EQ(links.opened, std::vector<std::string>(2, HelpPage::kSiteAddress));
    // A press that ends outside the label is no click.
    QTest::mousePress(&link, Qt::LeftButton);
    // The release point lies five pixels past the right edge.
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(link.width() + 5, 2));
    EXPECT_EQ(links.opened.size(), 2u);
}

// As a link of a web page: Tab reaches it after the agreement, Enter or Space opens the site.
TEST_F(HelpPageTest, TheKeyboardReachesAndOpensTheLink) {
    page.show();
    // Keys only move focus in the active window, so the test waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto& agreement = testing::FindByName<QPlainTextEdit>(page, "agreementText");
    auto& link = testing::FindByName<QLabel>(page, "webSiteLink");
    agreement.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&agreement, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &link);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(&link, key);
    }
    // A letter key must not open anything, so the count stays at one open for each of Return,
    // Enter and Space.
    QTest::keyClick(&link, Qt::Key_A);
    EXPECT_EQ(links.opened, std::vector<std::string>(3, HelpPage::kSiteAddress));
}

}  // namespace
}  // namespace tolvane
