#include "gui/widgets/focus_always_shown.h"

#include <QEvent>
#include <QWidget>

namespace tolvane {

bool FocusAlwaysShown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        // The styles draw the focus only while the window carries this mark.
        static_cast<QWidget*>(watched)->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane
