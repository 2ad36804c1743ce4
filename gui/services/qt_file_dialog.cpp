/*
 * Wraps Qt's file dialog as a FileChooser. The constructor turns the "|"-separated filter text
 * into Qt name filters once, and each Choose builds a fresh dialog that reopens on the last
 * accepted name and filter, storing them again only when the user accepts.
 */
#include "gui/services/qt_file_dialog.h"

#include <QFileDialog>

#include "gui/widgets/widget_text.h"

namespace tolvane {

QtFileDialog::QtFileDialog(Mode mode, std::string_view filter, int preselected, QWidget* parent)
    : mode_(mode), name_filters_(NameFilters(filter)), parent_(parent) {
    // A negative or too-large index leaves last_filter_ empty; with two pairs, 1 picks the second
    // and 2 picks none.
    if (preselected >= 0 && preselected < name_filters_.size()) {
        last_filter_ = name_filters_.at(preselected);
    }
}

QStringList QtFileDialog::NameFilters(std::string_view filter) {
    const QStringList parts = ToWidgetText(filter).split(QLatin1Char('|'));
    QStringList filters;
    // "CSS Styles (*.css)|*.css|Any Files (*)|*" splits into four parts and gives two filters,
    // both kept as written because each description already ends with its pattern; an odd last
    // part with no pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        const QString pattern = QLatin1Char('(') + parts.at(i + 1) + QLatin1Char(')');
        filters.append(description.endsWith(pattern) ? description
                                                     : description + QLatin1Char(' ') + pattern);
    }
    return filters;
}

std::optional<std::string> QtFileDialog::Choose() {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(mode_ == Mode::kSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(mode_ == Mode::kFolder ? QFileDialog::Directory : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(name_filters_);
    dialog.selectNameFilter(last_filter_);
    if (!last_name_.isEmpty()) {
        dialog.selectFile(last_name_);
    }
    // Cancelling leaves the remembered name and filter as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    last_name_ = dialog.selectedFiles().constFirst();
    last_filter_ = dialog.selectedNameFilter();
    return FromWidgetText(last_name_);
}

}  // namespace tolvane
