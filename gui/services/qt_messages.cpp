/*
 * Shows the program's message forms as Qt message boxes. Each Box factory starts from PlainBox,
 * adds its buttons and returns the box unshown, so the same setup serves both showing and
 * inspecting. Each Messages method runs its box with exec and maps the pressed button onto its
 * answer. ShowApplicationErrorBox stands apart: it needs no QtMessages and has its own fixed
 * caption.
 */
#include "gui/services/qt_messages.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "gui/widgets/widget_text.h"

namespace tolvane {

namespace {

// No parent is passed, so the box has no owner window; plain text keeps message text from being
// read as markup.
std::unique_ptr<QMessageBox> PlainBox(std::string_view caption, std::string_view text,
                                      QMessageBox::Icon icon) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(ToWidgetText(caption));
    box->setTextFormat(Qt::PlainText);
    box->setText(ToWidgetText(text));
    box->setIcon(icon);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

void CentreOnScreen(QWidget& dialog) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the box keeps Qt's own placement.
    if (screen == nullptr) {
        return;
    }
    // The size must be settled first, or the frame centred would be the box's size before its text
    // and button were laid out.
    dialog.adjustSize();
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog.move(frame.topLeft());
}

}  // namespace

QtMessages::QtMessages(std::string application_title) : title_(std::move(application_title)) {}

std::unique_ptr<QMessageBox> QtMessages::ErrorBox(std::string_view message) const {
    auto box = PlainBox(title_, ErrorBoxText(message), QMessageBox::Critical);
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

std::unique_ptr<QMessageBox> QtMessages::NoticeBox(std::string_view text) const {
    auto box = PlainBox(title_, text, QMessageBox::NoIcon);
    // addButton returns the button itself, so one OK can be both default and escape: Enter and Esc
    // each close the notice.
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    CentreOnScreen(*box);
    return box;
}

std::unique_ptr<QMessageBox> QtMessages::ConfirmBox(std::string_view caption,
                                                    std::string_view text) const {
    auto box = PlainBox(caption, text, QMessageBox::NoIcon);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

std::unique_ptr<QMessageBox> QtMessages::SaveQuestionBox(std::string_view text) const {
    auto box = PlainBox(title_, text, QMessageBox::Warning);
    box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

void QtMessages::ShowError(std::string_view message) {
    ErrorBox(message)->exec();
}

void QtMessages::ShowNotice(std::string_view text) {
    NoticeBox(text)->exec();
}

bool QtMessages::Confirm(std::string_view caption, std::string_view text) {
    return ConfirmBox(caption, text)->exec() == QMessageBox::Yes;
}

SaveChoice QtMessages::AskToSave(std::string_view text) {
    // Esc presses Cancel, and any other result also counts as cancelling, so only Save and Discard
    // go on.
    switch (SaveQuestionBox(text)->exec()) {
        case QMessageBox::Save:
            return SaveChoice::kSave;
        case QMessageBox::Discard:
            return SaveChoice::kDiscard;
        default:
            return SaveChoice::kCancel;
    }
}

void ShowApplicationErrorBox(const std::string& text) {
    // The text's CR LF line breaks become the line breaks Qt's labels understand.
    QString shown = ToWidgetText(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), shown,
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace tolvane
