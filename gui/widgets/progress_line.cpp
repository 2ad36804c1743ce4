/*
 * Builds a one-row line of label, bar and Cancel button, hidden until Start shows it on top with a
 * busy bar; Show then updates the text and bar as the task reports. Clicking Cancel and pressing
 * Esc both emit CancelRequested.
 */
#include "gui/widgets/progress_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

namespace tolvane {

ProgressLine::ProgressLine(QWidget* parent, const QString& name, const QString& bar_accessible_name,
                           const QString& cancel_tip)
    : QWidget(parent) {
    setObjectName(name + "Progress");
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 1, 1);
    layout->setSpacing(6);
    text_ = new QLabel(this);
    text_->setObjectName(name + "ProgressText");
    // Stretch 3 against the bar's 2: the label takes three fifths of the spare width.
    layout->addWidget(text_, 3);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(name + "ProgressBar");
    bar_->setAccessibleName(bar_accessible_name);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(17);
    layout->addWidget(bar_, 2);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // An empty `name` gives "cancelButton".
    cancel->setObjectName("cancel" + name.left(1).toUpper() + name.mid(1) + "Button");
    cancel->setAccessibleName(cancel->text());
    cancel->setToolTip(cancel_tip);
    cancel->setFixedSize(71, 23);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &ProgressLine::CancelRequested);
    auto* escape = new QShortcut(Qt::Key_Escape, this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &ProgressLine::CancelRequested);
    hide();
}

void ProgressLine::Start(const QString& text) {
    // A range of 0 to 0 makes QProgressBar show a busy bar.
    Show(text, 0, 0);
    show();
    raise();
}

void ProgressLine::Show(const QString& text, int done, int total) {
    text_->setText(text);
    // Any total of 0 or less gives the busy range; Show(t, 3, -1) shows busy.
    bar_->setRange(0, total > 0 ? total : 0);
    // A negative count shows as 0.
    bar_->setValue(std::max(done, 0));
}

}  // namespace tolvane
