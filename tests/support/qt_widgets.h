#pragma once

// Reaching a window's widgets in tests by their object names, and clicking them.

#include <gtest/gtest.h>

#include <QObject>
#include <QPushButton>
#include <QRect>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QWidget>
#include <span>
#include <stdexcept>
#include <string>

namespace tolvane::testing {

// The widget of type `Widget` named `name` below `root`. A missing one raises
// std::runtime_error, which fails the test that asked for it.
template <typename Widget = QWidget>
Widget& FindByName(const QObject& root, const char* name) {
    auto* widget = root.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        throw std::runtime_error(std::string("no widget named ") + name);
    }
    return *widget;
}

// A left click in the middle of the widget named `name` below `root`.
inline void ClickByName(const QObject& root, const char* name) {
    QTest::mouseClick(&FindByName(root, name), Qt::LeftButton);
}

// Runs `action`, then waits until `sender` emits `signal` (a build the action started has
// ended), unless it did already; false when it never does.
template <typename Sender, typename Signal, typename Action>
bool DoAndWaitFor(Sender* sender, Signal signal, Action&& action) {
    QSignalSpy spy(sender, signal);
    std::forward<Action>(action)();
    return !spy.isEmpty() || spy.wait(60'000);
}

// Waits while `busy()` holds, for `sender`'s `signal` each time (a task beside the window's
// thread that ends with it: a build, a drop's scan, one waiting for another); false when it
// never ends.
template <typename Sender, typename Signal, typename Busy>
bool WaitWhileBusy(Sender* sender, Signal signal, Busy&& busy) {
    QSignalSpy ended(sender, signal);
    while (busy()) {
        if (!ended.wait(60'000)) {
            return false;
        }
    }
    return true;
}

// A control of a page's designed layout: its name, its bounds on the page and, for a push
// button, its caption (nullptr: not checked).
struct DesignedControl {
    const char* name;
    QRect bounds;
    const char* caption;
};

// Checks that each control is a child of `page` at its designed bounds, with its caption.
inline void ExpectDesignedLayout(const QWidget& page, std::span<const DesignedControl> controls) {
    for (const DesignedControl& control : controls) {
        const QWidget& widget = FindByName(page, control.name);
        EXPECT_EQ(widget.geometry(), control.bounds) << control.name;
        EXPECT_EQ(widget.parentWidget(), &page) << control.name;
        const auto* button = qobject_cast<const QPushButton*>(&widget);
        if (button != nullptr && control.caption != nullptr) {
            EXPECT_EQ(button->text(), control.caption) << control.name;
        }
    }
}

}  // namespace tolvane::testing
