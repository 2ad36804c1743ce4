#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/items/item_list.h"
#include "core/searchpage/search_build.h"
#include "core/services/file_chooser.h"
#include "core/services/link_opener.h"
#include "core/services/messages.h"
#include "gui/pages/background_build.h"
#include "gui/widgets/browser_widget.h"
#include "gui/widgets/page_frame.h"

class QLineEdit;
class QPushButton;

namespace tolvane {

class ProgressLine;
class StyleChooser;
class TagsEditor;

// The Preview page: the page title, the button caption, the additional tags, the style chooser,
// the buttons of the two builds, reload and home, and the browser view below them. The page is
// read by its SearchBuilder through a snapshot. The builds run beside the window's thread
// (BackgroundBuild), from a copy of the list and of the page's settings taken when each starts;
// a progress line with a Cancel button (and Esc) shows over the view while one runs.
class PreviewPage : public PageFrame {
    Q_OBJECT

  public:
    // The page takes `browser` as its child. The items and the interfaces must outlive it.
    PreviewPage(const ItemList& items, Messages& messages, std::unique_ptr<BrowserWidget> browser,
                FileChooser& style_sheet_dialog, FileChooser& export_dialog,
                FileChooser& site_folder_dialog, LinkOpener& links, QWidget* parent = nullptr);

    SearchBuilder& Builder() { return builder_; }

    // The handlers. They raise; the widgets call them guarded. The builds only start here: the
    // view shows the page, or the error box the failure, once BuildFinished is emitted.
    void BuildPreview();  // "GO!"
    void ExportSearch();  // "Save"
    void CancelBuild();   // "Cancel", Esc
    bool Building() const { return background_.Running(); }
    void Reload();            // the page shown, again
    void GoHome();            // the search page last built, else the browser's home page
    void OpenInBrowser();     // the search page last built, in the desktop's web browser
    void ChooseSiteFolder();  // the site line: a folder of the user's choice

    // Where the builds count the items' links from, so that they read the pages the export
    // would; the site line under the buttons says which folder and how many pages it found.
    // A site dropped on the list: the links of its scan count from its "Tolvane Project".
    void UseSiteFolder(const std::string& site_folder);
    // A list opened from a file: the folder beside it from which its links name pages
    // (FindLinkFolder), or none.
    void UseSiteOfList(const std::string& list_file);
    // The style chooser's first entry, before the seven style names: a style sheet file of the
    // user's choice (docs/kept-on-purpose.md).
    static constexpr std::string_view kChooseFileEntry = "[Select CSS]";

    // After every change of the style chooser's selection by the user: the first entry asks
    // for a style sheet file.
    void OnStyleChosen();

    // The page's settings as a build takes them when it starts (BuildSnapshot).
    std::string PageTitle() const;
    std::string ButtonCaption() const;
    LineList TagLines() const;
    StyleChoice Style() const;
    // The notice, and the export dialog, under the normal cursor.
    void ShowNotice(std::string_view text);
    std::optional<std::string> ChooseExportFile();

  signals:
    // A build has ended: built, failed (after the error box) or cancelled.
    void BuildFinished();

  private:
    void CreateControls();
    void CreateProgressLine();
    // Starts `build` beside the window's thread, from a copy of the list and the settings.
    void StartBuild(std::function<void()> build, bool exporting);
    // On the window's thread once a build ended: the notices, the view, the error.
    void EndBuild(std::exception_ptr error, bool exporting);
    void ShowPagesDone(int done, int total);
    // Counts the links from the best of `candidates`; `searched` names the folder looked in
    // when none holds a page.
    void UseLinkFolderOf(const std::vector<std::string>& candidates, const std::string& searched);
    void ShowSiteLine(const std::string& text);
    // What a running build reads and tells: the page's settings as they were when it started,
    // and the notices and the address it leaves for the window's thread. Only the export dialog,
    // asked before the build starts, reaches the page itself.
    class BuildSnapshot : public BuildHost {
      public:
        explicit BuildSnapshot(PreviewPage& page) : page_(page) {}
        void Take();  // the page's settings, now
        std::string PageTitle() const override { return title_; }
        std::string ButtonCaption() const override { return button_caption_; }
        LineList TagLines() const override { return tag_lines_; }
        StyleChoice Style() const override { return style_; }
        void ShowNotice(std::string_view text) override { notices.emplace_back(text); }
        std::optional<std::string> ChooseExportFile() override { return page_.ChooseExportFile(); }
        void Navigate(const std::string& page_address) override { address = page_address; }

        std::vector<std::string> notices;
        std::optional<std::string> address;

      private:
        PreviewPage& page_;
        std::string title_;
        std::string button_caption_;
        LineList tag_lines_;
        StyleChoice style_;
    };
    // After a build that left linked pages out of the full-text index, the notice naming them.
    void TellSkippedPages(bool exported);

    Messages& messages_;
    BrowserWidget& browser_;
    FileChooser& style_sheet_dialog_;
    FileChooser& export_dialog_;
    FileChooser& site_folder_dialog_;
    LinkOpener& links_;
    std::string built_address_;  // the search page the last build wrote, "" before any
    const ItemList& items_;
    ItemList build_items_;  // the list as it was when the running build started
    BuildSnapshot snapshot_{*this};
    SearchBuilder builder_;
    BackgroundBuild background_;
    std::string last_skipped_notice_;  // told after the last build, "" for none
    // The style sheet file last chosen; the build reads it while the first entry is selected.
    std::string custom_style_file_;

    QLineEdit* title_field_ = nullptr;
    QLineEdit* button_caption_field_ = nullptr;
    TagsEditor* tags_editor_ = nullptr;
    StyleChooser* style_chooser_ = nullptr;
    ProgressLine* progress_line_ = nullptr;
    QPushButton* site_line_ = nullptr;
};

}  // namespace tolvane
