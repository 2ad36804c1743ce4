#pragma once

#include <QObject>

namespace tolvane {

// Installed on the application: whichever control receives the keyboard focus draws it, however
// the focus came (Qt's styles otherwise draw it only after a Tab key, and forget it whenever
// the window is activated again), so a keyboard user always sees where the keys go.
class FocusAlwaysShown : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tolvane
