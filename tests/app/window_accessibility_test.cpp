// The window as the desktop's screen readers see it, through Qt's accessibility interfaces: the
// roles, names and labels they announce, and what their actions do.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "gui/widgets/accessibility.h"
#include "tests/app/window_fakes.h"
#include "tests/support/qt_widgets.h"

namespace tolvane {
namespace {

// Each test gets a fresh main window built on fake services, so a link press is recorded rather
// than opened.
class WindowAccessibilityTest : public ::testing::Test {
  protected:
    WindowAccessibilityTest() {
        // The widget roles are installed before the window and its widgets exist, and only then
        // are the fakes made.
        InstallAccessibleRoles();
        testing::FakeServices fakes = testing::MakeFakeServices();
        // The handle is taken before the services are moved into the window, since it cannot be
        // reached through them afterwards.
        links = fakes.links;
        window = std::make_unique<MainWindow>(std::move(fakes.services));
    }

    QAccessibleInterface* Interface(const char* name) const {
        // "mainWindow" is answered with the window itself, and any other name is looked up below
        // it with FindByName.
        QObject* object = name == std::string("mainWindow")
                              ? window.get()
                              : &testing::FindByName<QObject>(*window, name);
        return QAccessible::queryAccessibleInterface(object);
    }
    static std::string Text(QAccessibleInterface* iface, QAccessible::Text kind) {
        return iface->text(kind).toStdString();
    }
    // The object names of the interfaces that label this one.
    static std::string LabelledBy(QAccessibleInterface* iface) {
        std::string labels;
        // The label names are joined with no separator, so the expected strings in the tests are
        // either one object name or empty.
        for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
            labels += label->object()->objectName().toStdString();
        }
        return labels;
    }
    bool PageShown(const char* name) const {
        // isVisibleTo asks whether the page would show if the window did, so this works even while
        // the window itself is hidden.
        return testing::FindByName(*window, name).isVisibleTo(window.get());
    }

    testing::FakeLinks* links = nullptr;  // owned by the window
    std::unique_ptr<MainWindow> window;
};

// Each row gives an object's expected role, spoken name and labelling object. An empty labelled_by
// means no Label relation at all.
TEST_F(WindowAccessibilityTest, EachControlHasTheRoleNameAndLabelAScreenReaderAnnounces) {
    const struct {
        const char* object;
        QAccessible::Role role;
        const char* name;  // null: Qt names a combo box after its entry; its label says the rest
        const char* labelled_by;
    } controls[] = {
        {"mainWindow", QAccessible::Window, "Tolvane Builder v.1.3.00", ""},
        {"toolBar", QAccessible::Pane, "Pages", ""},
        {"databaseButton", QAccessible::PageTab, "Database", ""},
        {"previewButton", QAccessible::PageTab, "Preview", ""},
        {"helpButton", QAccessible::PageTab, "Help", ""},
        {"exitButton", QAccessible::Button, "Exit", ""},
        {"databasePage", QAccessible::Pane, "", ""},
        {"previewPage", QAccessible::Pane, "", ""},
        {"helpPage", QAccessible::Pane, "", ""},
        // The Database page
        {"itemGrid", QAccessible::Table, "All items", "itemsLabel"},
        {"captionField", QAccessible::EditableText, "Item caption", "captionLabel"},
        {"linkField", QAccessible::EditableText, "Item link", "linkLabel"},
        {"addItemButton", QAccessible::Button, "Add item", ""},
        {"replaceItemButton", QAccessible::Button, "Replace item", ""},
        {"deleteItemButton", QAccessible::Button, "Delete item", ""},
        {"saveListButton", QAccessible::Button, "Save list", ""},
        {"openListButton", QAccessible::Button, "Open list", ""},
        {"clearListButton", QAccessible::Button, "Clear list", ""},
        {"moveUpButton", QAccessible::Button, "Move up", ""},
        {"moveDownButton", QAccessible::Button, "Move down", ""},
        {"moveToTopButton", QAccessible::Button, "Move to top", ""},
        {"moveToBottomButton", QAccessible::Button, "Move to bottom", ""},
        // The Preview page
        {"titleField", QAccessible::EditableText, "Title", "titleLabel"},
        {"buttonCaptionField", QAccessible::EditableText, "Button caption", "buttonCaptionLabel"},
        {"tagsEditor", QAccessible::EditableText, "Additional tags", "tagsLabel"},
        {"styleChooser", QAccessible::ComboBox, nullptr, "styleLabel"},
        {"buildPreviewButton", QAccessible::Button, "GO!", ""},
        {"exportSearchButton", QAccessible::Button, "Save", ""},
        {"reloadButton", QAccessible::Button, "Reload", ""},
        {"homeButton", QAccessible::Button, "Home page", ""},
        {"openInBrowserButton", QAccessible::Button, "Open in your web browser", ""},
        {"cancelBuildButton", QAccessible::Button, "Cancel", ""},
        {"siteFolderButton", QAccessible::Button,
         "Site folder: none, only the captions are searched (choose one)", ""},
        // The Help page
        {"aboutHeading", QAccessible::Heading, "About...", ""},
        {"agreementText", QAccessible::EditableText, "License agreement", "agreementLabel"},
        {"webSiteLink", QAccessible::Link, "Web site", ""},
    };
    // A missing interface stops the test at once, because the checks that follow would dereference
    // it.
    for (const auto& c : controls) {
        QAccessibleInterface* iface = Interface(c.object);
        ASSERT_NE(iface, nullptr) << c.object;
        EXPECT_EQ(iface->role(), c.role) << c.object;
        // A null name skips only the name check. The label is still compared.
        if (c.name != nullptr) {
            EXPECT_EQ(Text(iface, QAccessible::Name), c.name) << c.object;
        }
        EXPECT_EQ(LabelledBy(iface), c.labelled_by) << c.object;
        // A description that repeats the name would be heard twice (a combo box is heard by
        // its label instead).
        if (c.name != nullptr && *c.name != '\0') {
            // The empty names of the pages are skipped here, since an empty description would
            // equal them.
            EXPECT_NE(Text(iface, QAccessible::Description), Text(iface, QAccessible::Name))
                << c.object;
        }
    }
    EXPECT_EQ(Text(Interface("captionField"), QAccessible::Description),
              "Use HTML tags or HTML code to create special effects");
    EXPECT_EQ(Text(Interface("webSiteLink"), QAccessible::Description),
              "https://www.example.com/tolvane");
    EXPECT_TRUE(Interface("webSiteLink")->state().focusable);
    // The chosen style, which Qt's combo box gives a screen reader no other way.
    EXPECT_EQ(Text(Interface("styleChooser"), QAccessible::Description), "Deadhunt");
    // After another entry is chosen, the description must follow the new current text.
    testing::FindByName<QComboBox>(*window, "styleChooser").setCurrentIndex(7);
    EXPECT_EQ(Text(Interface("styleChooser"), QAccessible::Description), "Zergs");
}

// A screen reader takes the nearest window or frame above the focus as the window it is in, and
// stays silent while that one is not active.
TEST_F(WindowAccessibilityTest, NoFocusableControlLiesInAWindowOrFrameBelowTheWindow) {
    // Each control that takes Tab focus has its chain of accessible parents walked up to the
    // window's own interface.
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window.get());
    int checked = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // The mask also admits StrongFocus and WheelFocus, which include the TabFocus bit.
        if (!(control->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        const std::string name = control->objectName().toStdString();
        QAccessibleInterface* above = QAccessible::queryAccessibleInterface(control)->parent();
        while (above != nullptr && above != top) {
            EXPECT_NE(above->role(), QAccessible::Window) << name;
            EXPECT_NE(above->role(), QAccessible::Border) << name;  // a frame over AT-SPI
            EXPECT_NE(above->role(), QAccessible::Dialog) << name;
            above = above->parent();
        }
        // The chain must end at the window and not at null, so a control outside the window's
        // accessible tree fails too.
        EXPECT_EQ(above, top) << name;
        ++checked;
    }
    // The lower bound keeps the test from passing when too few controls are found.
    EXPECT_GE(checked, 20);
}

// Each tool button is pressed through its accessible action, as a screen reader would do it, and
// the result is checked like a click's.
TEST_F(WindowAccessibilityTest, AToolButtonsOrALinksActionDoesWhatItsClickDoes) {
    window->show();
    const struct {
        const char* button;
        const char* page;
    } tabs[] = {{"helpButton", "helpPage"},
                {"previewButton", "previewPage"},
                {"databaseButton", "databasePage"}};
    // The order leaves the Database page for last, so each press switches away from the page the
    // previous press showed.
    for (const auto& tab : tabs) {
        QAccessibleInterface* iface = Interface(tab.button);
        ASSERT_NE(iface->actionInterface(), nullptr);
        // The press action has to be listed first, since that is the action a screen reader offers
        // by default.
        EXPECT_EQ(iface->actionInterface()->actionNames().front(),
                  QAccessibleActionInterface::pressAction());
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(PageShown(tab.page)) << tab.button;
        // The pressed tab must also report itself as selected, so the current page can be
        // announced.
        EXPECT_TRUE(iface->state().selected) << tab.button;
    }
    // The web site link opens the site, as a click on it does.
    Interface("webSiteLink")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(links->opened, std::vector<std::string>{"https://www.example.com/tolvane"});

    Interface("exitButton")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Pressing Exit closes the window, leaving it hidden.
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace tolvane
