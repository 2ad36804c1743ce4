#include "gui/widgets/accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMetaObject>
#include <QVariant>
#include <optional>

#include "gui/widgets/item_grid.h"
#include "gui/widgets/item_grid_accessible.h"
#include "gui/widgets/page_frame.h"
#include "gui/widgets/tool_button.h"

namespace tolvane {

namespace {

constexpr const char* kRoleProperty = "tolvaneAccessibleRole";

// The role a widget was given with SetAccessibleRole, if any.
std::optional<QAccessible::Role> GivenRole(const QWidget& widget) {
    const QVariant role = widget.property(kRoleProperty);
    if (!role.isValid()) {
        return std::nullopt;
    }
    return static_cast<QAccessible::Role>(role.toInt());
}

// A widget in the role its owner gave it.
class WidgetInRole : public QAccessibleWidget {
  public:
    WidgetInRole(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget())) {
                text = label->text();
            }
        }
        return text;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Link) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& action) override {
        if (role() == QAccessible::Link && action == pressAction()) {
            QMetaObject::invokeMethod(widget(), "clicked");
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

// A tool-bar button: a page tab, selected while its page shows, or a push button (Exit). Qt
// would show a checkable button as a check box whose action only checks it; here the action
// clicks the button, so the page switches and Exit exits.
class ToolButtonInRole : public QAccessibleWidget {
  public:
    ToolButtonInRole(ToolButton* button, QAccessible::Role role)
        : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) {
            text = Button().text();
        }
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (role() == QAccessible::PageTab) {
            state.selectable = true;
            state.selected = Button().isChecked();
        }
        state.pressed = Button().isDown();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            if (Button().isEnabled()) {
                Button().click();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    QAbstractButton& Button() const { return *static_cast<QAbstractButton*>(widget()); }
};

// Asked for every class of an object, from the most derived up, before Qt's own factory; an
// object it does not know is left to Qt by answering null.
QAccessibleInterface* ProgramWidgetInterface(const QString& /*class_name*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    const std::optional<QAccessible::Role> given = GivenRole(*widget);
    if (auto* button = dynamic_cast<ToolButton*>(widget)) {
        return new ToolButtonInRole(button, given.value_or(QAccessible::PageTab));
    }
    if (given) {
        return new WidgetInRole(widget, *given);
    }
    if (dynamic_cast<PageFrame*>(widget) != nullptr) {
        return new WidgetInRole(widget, QAccessible::Pane);
    }
    if (auto* grid = dynamic_cast<ItemGrid*>(widget)) {
        return NewItemGridInterface(grid);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    QAccessible::installFactory(&ProgramWidgetInterface);
}

void SetAccessibleRole(QWidget& widget, QAccessible::Role role) {
    widget.setProperty(kRoleProperty, static_cast<int>(role));
    // Qt keeps the first interface made for a widget, and setting its name or font may already
    // have made one: it goes, and the next one asked for has the role.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

}  // namespace tolvane
