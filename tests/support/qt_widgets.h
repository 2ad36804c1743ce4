#pragma once

// Reaching a window's widgets in tests by their object names, and clicking them.

#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>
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

}  // namespace tolvane::testing
