#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <limits>
#include <utility>

#include "core/services/messages.h"
#include "gui/widgets/event_guard.h"
#include "gui/widgets/glyphs.h"

namespace tolvane {

// The controls of the pages, made the same way on every page: each under its own object name,
// at its place in the page, with an accessible name for the desktop's screen readers.

inline QLabel* NewLabel(QWidget* page, const char* name, const QString& text, QPoint at) {
    auto* label = new QLabel(text, page);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    return label;
}

// A one-line field (a QLineEdit, or a ByteField for bytes), named for screen readers by what it
// holds. Qt cuts a field's text at 32767 characters unless told otherwise; a caption or a title
// can be longer, and writing the cut text back would lose the rest.
template <typename Field = QLineEdit>
Field* NewField(QWidget* page, const char* name, const QString& accessible_name,
                const QString& text = {}) {
    auto* field = new Field(text, page);
    field->setObjectName(name);
    field->setAccessibleName(accessible_name);
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

namespace detail {

template <typename Page>
QPushButton* NewPushButton(Page* page, Messages& messages, const char* name, const QString& caption,
                           const char* glyph, const QRect& bounds, void (Page::*handler)()) {
    auto* button = new QPushButton(caption, page);
    button->setObjectName(name);
    button->setGeometry(bounds);
    button->setAutoDefault(false);
    if (glyph != nullptr) {
        const QIcon icon = GlyphIcon(glyph);
        button->setIcon(icon);
        // The glyphs are 12 to 20 pixels; each is shown at its own size.
        if (!icon.availableSizes().isEmpty()) {
            button->setIconSize(icon.availableSizes().front());
        }
    }
    ConnectGuarded(button, &QPushButton::clicked, page, messages,
                   [page, handler] { (page->*handler)(); });
    return button;
}

}  // namespace detail

// A push button with its caption and an optional glyph (resources/glyphs/<glyph>.xpm), whose
// click runs `handler` of `page` inside the error guard. Screen readers read the caption.
template <typename Page>
QPushButton* NewButton(Page* page, Messages& messages, const char* name, const QString& caption,
                       const char* glyph, const QRect& bounds, void (Page::*handler)()) {
    QPushButton* button =
        detail::NewPushButton(page, messages, name, caption, glyph, bounds, handler);
    button->setAccessibleName(caption);
    return button;
}

// A push button that shows only its glyph. `words` say what it does: its tool tip and the name
// that screen readers read. They read `description` after it (without one they would read the
// tool tip, the name again).
template <typename Page>
QPushButton* NewGlyphButton(Page* page, Messages& messages, const char* name, const QString& words,
                            const QString& description, const char* glyph, const QRect& bounds,
                            void (Page::*handler)()) {
    QPushButton* button = detail::NewPushButton(page, messages, name, {}, glyph, bounds, handler);
    button->setToolTip(words);
    button->setAccessibleName(words);
    button->setAccessibleDescription(description);
    return button;
}

// Gives a button its shortcut key and names the key in its tool tip after `words`, what the
// button does ("Save list (Ctrl+S)"). The key works while the button is visible; screen
// readers read it from the button.
inline void SetShortcutWithTip(QAbstractButton* button, const QKeySequence& key,
                               const QString& words) {
    button->setShortcut(key);
    button->setToolTip(words + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                       QStringLiteral(")"));
}

// The property that marks a button whose key acts on every page of the window.
inline constexpr const char* kWindowKeyProperty = "tolvaneWindowKey";

// As SetShortcutWithTip, for a key that acts on every page of the window that holds the page,
// also while this page is hidden: the window gives the key to its other pages as well
// (WindowKeyButtons tells it which).
inline void SetWindowShortcutWithTip(QAbstractButton* button, const QKeySequence& key,
                                     const QString& words) {
    SetShortcutWithTip(button, key, words);
    button->setProperty(kWindowKeyProperty, true);
}

// The buttons of `page` given their keys by SetWindowShortcutWithTip.
inline QList<QAbstractButton*> WindowKeyButtons(const QWidget& page) {
    QList<QAbstractButton*> marked;
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        if (button->property(kWindowKeyProperty).toBool()) {
            marked.append(button);
        }
    }
    return marked;
}

// Sizes the page's own one-line labels to their text, as they must be again whenever the page's
// font changes; word-wrapped labels keep the size they were given.
inline void FitLabels(QWidget* page) {
    for (QLabel* label : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!label->wordWrap()) {
            label->adjustSize();
        }
    }
}

// Makes each label the buddy of the control it names, so that screen readers announce the
// control by its label ("labelled by"); pairs of object names, label first.
inline void BindLabels(
    QWidget* page, std::initializer_list<std::pair<const char*, const char*>> label_and_control) {
    for (const auto& [label, control] : label_and_control) {
        page->findChild<QLabel*>(label, Qt::FindDirectChildrenOnly)
            ->setBuddy(page->findChild<QWidget*>(control, Qt::FindDirectChildrenOnly));
    }
}

// Makes the keyboard focus visit the page's controls of these names in this order.
inline void SetTabOrder(QWidget* page, std::initializer_list<const char*> names) {
    QWidget* previous = nullptr;
    for (const char* name : names) {
        auto* widget = page->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

}  // namespace tolvane
