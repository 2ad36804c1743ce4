#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace tolvane {

// A line that shows what a long task beside the window's thread has done, with a Cancel button
// and Esc (live only while the line shows) to stop it. Laid over the foot of what the task
// fills (the preview, the item list), shown only while it runs. A plain widget, not a frame:
// screen readers take a frame for a window of its own.
//
// Its parts are named from `name`: "<name>Progress" (the line), "<name>ProgressText",
// "<name>ProgressBar" and "cancel<Name>Button" ("build": "cancelBuildButton").
class ProgressLine : public QWidget {
    Q_OBJECT

  public:
    ProgressLine(QWidget* parent, const QString& name, const QString& bar_accessible_name,
                 const QString& cancel_tip);

    // Shows the line on top, saying `text` with a busy bar.
    void Start(const QString& text);
    // `text`, and the bar at `done` of `total` (a busy bar when `total` is 0).
    void Show(const QString& text, int done, int total);

  signals:
    void CancelRequested();

  private:
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

}  // namespace tolvane
