#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/items/item_editor.h"
#include "core/items/item_list.h"
#include "core/services/file_chooser.h"
#include "core/services/messages.h"
#include "core/site/site_items.h"
#include "gui/pages/background_build.h"
#include "gui/widgets/page_frame.h"

class QLabel;
class QPushButton;

namespace tolvane {

class ByteField;
class ItemGrid;
class ProgressLine;

// The Database page: the item grid, the caption and link fields, the current-item label and
// the buttons that edit, move, clear, save and open the list. The page is the ItemFields of its
// item editor: the fields and the label are its widgets, the confirmation goes through
// Messages; the editor's SelectCell is the grid's selection handler. Every handler a widget
// runs is guarded, so its error reaches the error box.
class DatabasePage : public PageFrame, public ItemFields {
    Q_OBJECT

  public:
    // The sample web address the link field starts with, written with two backslashes after the
    // scheme where an address has two slashes.
    static constexpr std::string_view kSampleLink = "http:\\\\www.example.com";
    static constexpr std::string_view kSampleCaption = "This is item caption";

    // The list and the three interfaces must outlive the page.
    DatabasePage(ItemList& list, Messages& messages, FileChooser& save_list_dialog,
                 FileChooser& open_list_dialog, QWidget* parent = nullptr);
    ~DatabasePage() override;

    ItemEditor& Editor() { return *editor_; }

    // The buttons' handlers. They raise; the widgets call them guarded.
    void AddItem();
    void ReplaceItem();
    void DeleteItem();
    void SaveList();
    // Asks first whether to save a list that changed, as closing the window does.
    void OpenList();
    // Opens the list file at `path` (the one the program was started with), with the same notice
    // as OpenList about its reading; errors raise.
    void OpenListFile(const std::string& path);
    // Before the list would be lost: asks whether to save it when it changed (Save, Discard,
    // Cancel); true when the caller may go on. Save's errors raise.
    bool MayDropChanges();
    // Opens a list under the wait cursor with `open`, which returns what its reading found to
    // tell (a NUL byte ended it early, say) or "", then shows that as a notice.
    void OpenWith(const std::function<std::string()>& open);
    void MoveUp();
    void MoveDown();
    void MoveToTop();
    void MoveToBottom();
    void ClearList();
    // Files and folders dropped on the item grid: one item for each web page among them and
    // below the folders (SiteScanner's rules, links beginning with "../"), after the last
    // item that is not blank, or in place of the starter item of a list never touched; then a
    // notice tells what was added and skipped. The pages are read beside the window's thread,
    // with a progress line over the foot of the list and Cancel (Esc), which adds nothing; the
    // list takes them when the scan ends (ScanFinished). A drop during a scan joins it: the scan
    // starts again with both drops' paths.
    void AddDroppedPages(const std::vector<std::string>& paths);
    void CancelScan();  // "Cancel", Esc
    bool Scanning() const { return scan_.Running(); }
    // Told, after a drop that found pages, the folder of the site it scanned: the first folder
    // among the dropped paths, else the folder of the first page (no trailing separator). The
    // pages' links are counted from that site's export folder.
    void OnSiteScanned(std::function<void(const std::string& site_folder)> told);
    // After a list file is opened (the dialog, or a file named at start): its path.
    void OnListOpened(std::function<void(const std::string& list_file)> told);
    // A key typed in the caption field or the link field, as its character: Enter in the
    // caption moves on to the link, Enter in the link adds the item.
    void OnCaptionKey(char key);
    void OnLinkKey(char key);

    // ItemFields
    std::string LinkText() const override;
    std::string CaptionText() const override;
    void SetLinkText(std::string_view text) override;
    void SetCaptionText(std::string_view text) override;
    void SetCurrentItemLabel(std::string_view text) override;
    bool Confirm(std::string_view caption, std::string_view text) override;

  protected:
    // Key presses of the two fields reach OnLinkKey / OnCaptionKey before the field.
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    // A drop's scan has ended: its pages are in the list, or it was cancelled or failed.
    void ScanFinished();

  private:
    // What a scan found, handed from its thread to the window's.
    struct ScanResult {
        std::vector<SitePage> pages;
        int unreadable = 0;
    };
    // `last_drop`: the paths of the last drop the scan read, whose site the preview takes.
    void EndScan(std::exception_ptr error, const ScanResult& result,
                 const std::vector<std::string>& last_drop);

    std::function<void(const std::string&)> site_scanned_;
    std::function<void(const std::string&)> list_opened_;
    void CreateControls();
    // The scanned pages into the list: in place of the untouched starter item, else after the
    // last item that is not blank.
    PagesAdded AddScannedPages(const std::vector<SitePage>& pages);
    bool ReplaceApplies() const;

    ItemList& list_;
    Messages& messages_;
    FileChooser& save_list_dialog_;
    FileChooser& open_list_dialog_;

    ByteField* link_field_ = nullptr;
    ByteField* caption_field_ = nullptr;
    QLabel* current_item_label_ = nullptr;
    ItemGrid* item_grid_ = nullptr;
    std::unique_ptr<ItemEditor> editor_;
    ProgressLine* scan_progress_ = nullptr;
    BackgroundBuild scan_;
    // The drops of the scan running or waiting: a drop during a scan joins it.
    std::vector<std::vector<std::string>> scanned_drops_;
};

}  // namespace tolvane
