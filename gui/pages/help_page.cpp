/*
 * Builds the Help page: a heading, version and release-date labels, a read-only licence text and a
 * focusable link label that opens the product's web site. The licence comes from a fixed table of
 * lines joined by AgreementText. LinkLabel turns a left-button release inside it, or Enter or
 * Space while focused, into its clicked signal. The constructor connects that signal, guarded
 * through Messages, to OpenWebSite, which passes the site address to the LinkOpener.
 */
#include "gui/pages/help_page.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <string>

#include "core/version.h"
#include "gui/widgets/accessibility.h"
#include "gui/widgets/event_guard.h"
#include "gui/widgets/page_controls.h"
#include "gui/widgets/widget_text.h"
#include "gui/widgets/window_font.h"

namespace tolvane {

namespace {

constexpr int kHeadingPixels = 16;
// The box sits just under the "License agreement:" label at y 128 and ends at y 273 (144 + 129),
// above the link at y 280.
constexpr QRect kAgreementBounds(8, 144, 441, 129);

// One entry per shown line; the last entry is empty, so the joined text ends with a newline.
const char* const kAgreement[] = {
    "Tolvane Builder Freeware License Agreement",
    "==========================================",
    "",
    "Tolvane Builder is freeware. You may use it, free of charge,",
    "at home, at school and at work, for as long as you like, to",
    "build search pages for as many web sites as you like.",
    "",
    "You may copy the program and give it to other people, as long",
    "as you pass it on complete and unchanged, with this agreement,",
    "and ask nothing for it beyond the cost of the medium.",
    "",
    "The search pages that you build with the program belong to",
    "you. You may publish them, change them and sell them; the",
    "credit line in the additional tags may be removed.",
    "",
    "You may not sell the program itself, rent it out, or offer it",
    "as part of a product that is sold, without the written",
    "permission of the author.",
    "",
    "You may not take the program apart, change it, or pass it off",
    "as your own work.",
    "",
    "The program is provided \"as is\", without warranty of any",
    "kind, express or implied, including warranties of fitness for",
    "a particular purpose. The whole risk of using it lies with",
    "you. In no event shall the author be liable for any damage",
    "or loss of data that comes from using the program or from",
    "being unable to use it.",
    "",
    "Keep copies of your item lists and of your web site before",
    "you export a search page into it.",
    "",
    "By using Tolvane Builder you accept this agreement. If you do",
    "not accept it, delete the program and every copy of it.",
    "",
};

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // StrongFocus lets both Tab and a click give the label focus, which keyPressEvent needs to act
    // on Enter or Space.
    setFocusPolicy(Qt::StrongFocus);
    SetAccessibleRole(*this, QAccessible::Link);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The key is accepted so it does not also reach the parent, for example as a dialog's
    // default-button Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    // The focus frame is drawn over the label's own painting so a keyboard user can see which link
    // has focus.
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QStylePainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Only a release inside the label's rectangle counts, so pressing and then dragging off the
    // label emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

QString AgreementText() {
    QStringList lines;
    for (const char* line : kAgreement) {
        lines.append(QString::fromLatin1(line));
    }
    return lines.join(QLatin1Char('\n'));
}

HelpPage::HelpPage(LinkOpener& links, Messages& messages, QWidget* parent)
    : PageFrame("helpPage", parent), links_(links) {
    setFont(WindowFont());

    QLabel* about = NewLabel(this, "aboutHeading", QStringLiteral("About..."), {184, 8});
    QFont heading = WindowFont();
    heading.setPixelSize(kHeadingPixels);
    about->setFont(heading);
    // Resized after the larger font is set, so the label is not clipped at its former size.
    about->adjustSize();
    SetAccessibleRole(*about, QAccessible::Heading);
    NewLabel(this, "versionLabel",
             ToWidgetText(std::string(kProductAndVersion) + " (Build " + std::string(kBuildNumber) +
                          ")"),
             {8, 32});
    NewLabel(this, "releaseDateLabel",
             ToWidgetText("Release date: " + std::string(kReleaseDateText)), {8, 80});
    NewLabel(this, "agreementLabel", QStringLiteral("License agreement:"), {8, 128});

    auto* agreement = new QPlainTextEdit(this);
    agreement->setObjectName(QStringLiteral("agreementText"));
    agreement->setAccessibleName(QStringLiteral("License agreement"));
    QFont agreement_font = WindowFont();
    // The licence text stays regular weight whatever weight the window font has.
    agreement_font.setBold(false);
    agreement->setFont(agreement_font);
    agreement->setGeometry(kAgreementBounds);
    agreement->setPlainText(AgreementText());
    agreement->setReadOnly(true);
    // Read-only, yet the keyboard can move through the text to select, copy and scroll it.
    agreement->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    agreement->setFocusPolicy(Qt::StrongFocus);
    // With the horizontal bar off and lines wrapped to the widget's width, long lines wrap instead
    // of scrolling sideways.
    agreement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    agreement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    agreement->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* link = new LinkLabel(QString::fromLatin1(kSiteAddress), this);
    link->setObjectName(QStringLiteral("webSiteLink"));
    link->move(8, 280);
    // Sized to its text so that rect(), which mouseReleaseEvent checks, covers just the address.
    link->adjustSize();
    QPalette blue = link->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(blue);
    link->setCursor(Qt::PointingHandCursor);
    link->setAccessibleName(QStringLiteral("Web site"));
    link->setAccessibleDescription(QString::fromLatin1(kSiteAddress));
    // A failure while opening the address goes to the error box instead of escaping the event
    // loop.
    ConnectGuarded(link, &LinkLabel::clicked, this, messages, [this] { OpenWebSite(); });
    BindLabels(this, {{"agreementLabel", "agreementText"}});
    SetTabOrder(this, {"agreementText", "webSiteLink"});
}

void HelpPage::OpenWebSite() {
    // The address is passed as it is; the LinkOpener decides how the desktop opens it.
    links_.Open(kSiteAddress);
}

}  // namespace tolvane
