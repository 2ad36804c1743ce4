#include "gui/pages/database_page.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include "core/files/paths.h"
#include "core/items/list_file.h"
#include "core/site/site_items.h"
#include "core/site/site_scan.h"
#include "gui/widgets/byte_field.h"
#include "gui/widgets/event_guard.h"
#include "gui/widgets/item_grid.h"
#include "gui/widgets/override_cursor.h"
#include "gui/widgets/page_controls.h"
#include "gui/widgets/progress_line.h"
#include "gui/widgets/widget_text.h"

namespace tolvane {

namespace {

// The site a drop of `paths` (not empty) scanned: the first folder among them, else the folder
// that holds the first page; the pages' links ("../" and their path) are counted from there.
std::string ScannedSiteOf(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (FolderExists(path)) {
            return WithoutTrailingSeparators(path);
        }
    }
    return WithoutTrailingSeparators(TrimToFolder(paths.front()));
}

// Whether `row` shows an item that is not blank.
bool ShowsFilledItem(const ItemList& list, int row) {
    return list.ShowsItem(row) &&
           !ItemList::IsBlankLine(list.ItemLines()[static_cast<std::size_t>(LineOfRow(row))]);
}

constexpr char kEnter = 13;

// The character a key press types, as the Enter-key handlers see it.
char TypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return kEnter;
    }
    const QByteArray text = event.text().toLocal8Bit();
    return text.size() == 1 ? text.front() : '\0';
}

// A list file dialog that shows the normal cursor while it waits for the user, so the wait
// cursor held around Save list and Open list only covers the file work.
class DialogWithNormalCursor : public FileChooser {
  public:
    explicit DialogWithNormalCursor(FileChooser& dialog) : dialog_(dialog) {}

    std::optional<std::string> Choose() override {
        const OverrideCursor normal(Qt::ArrowCursor);
        return dialog_.Choose();
    }

  private:
    FileChooser& dialog_;
};

}  // namespace

DatabasePage::DatabasePage(ItemList& list, Messages& messages, FileChooser& save_list_dialog,
                           FileChooser& open_list_dialog, QWidget* parent)
    : PageFrame("databasePage", parent),
      list_(list),
      messages_(messages),
      save_list_dialog_(save_list_dialog),
      open_list_dialog_(open_list_dialog) {
    CreateControls();
    SetTabOrder(this, {"captionField", "linkField", "addItemButton", "replaceItemButton",
                       "deleteItemButton", "saveListButton", "openListButton", "clearListButton",
                       "itemGrid", "moveUpButton", "moveDownButton", "moveToTopButton",
                       "moveToBottomButton"});
    BindLabels(
        this,
        {{"itemsLabel", "itemGrid"}, {"captionLabel", "captionField"}, {"linkLabel", "linkField"}});
    caption_field_->installEventFilter(this);
    link_field_->installEventFilter(this);
    // The fields exist now, so the editor may show items in them from the first selection. It
    // binds its SelectCell as the list's selection handler.
    editor_ = std::make_unique<ItemEditor>(list_, *this);
}

DatabasePage::~DatabasePage() {
    // The list outlives the page: it must not call into the page's widgets once they are gone.
    list_.SetSelectionHandler(nullptr);
}

void DatabasePage::CreateControls() {
    NewLabel(this, "itemsLabel", "All items", {8, 8});
    item_grid_ = new ItemGrid(list_, messages_, this);
    item_grid_->setGeometry(8, 24, 265, 241);
    item_grid_->setAccessibleName("All items");
    item_grid_->setToolTip(
        "Drop web pages or site folders here to add an item for each page, captioned with its "
        "title");
    item_grid_->SetDropHandler(
        [this](const std::vector<std::string>& paths) { AddDroppedPages(paths); });
    // Over the foot of the list, shown only while a drop's pages are read.
    scan_progress_ = new ProgressLine(this, "scan", "Site reading progress",
                                      "Stops reading the dropped pages; none is added (Esc)");
    scan_progress_->setGeometry(8, 240, 265, 25);
    connect(scan_progress_, &ProgressLine::CancelRequested, this, &DatabasePage::CancelScan);
    connect(&scan_, &BackgroundBuild::PagesDone, this, [this](int done, int) {
        scan_progress_->Show(QStringLiteral("Reading the site: %1 pages").arg(done), 0, 0);
    });

    current_item_label_ =
        NewLabel(this, "currentItemLabel", ToWidgetText(ItemEditor::kInitialLabel), {280, 8});
    NewLabel(this, "captionLabel", "Item Caption", {280, 32});
    QLabel* caption_hint =
        NewLabel(this, "captionHintLabel", "Use HTML tags or HTML code to create special effects",
                 {280, 48});
    caption_hint->setWordWrap(true);
    QFont regular = caption_hint->font();
    regular.setBold(false);
    caption_hint->setFont(regular);
    caption_hint->resize(162, 26);

    caption_field_ = NewField<ByteField>(this, "captionField", "Item caption");
    caption_field_->setGeometry(280, 80, 177, 21);
    caption_field_->setText(ToWidgetText(kSampleCaption));
    caption_field_->setAccessibleDescription(caption_hint->text());
    NewLabel(this, "linkLabel", "Item link", {280, 112});
    link_field_ = NewField<ByteField>(this, "linkField", "Item link");
    link_field_->setGeometry(280, 128, 177, 21);
    link_field_->setText(ToWidgetText(kSampleLink));

    // The moves' keys are free in the fields and in the grid, so they work from either.
    const struct {
        const char* name;
        const char* words;
        const char* description;
        const char* glyph;
        QRect bounds;
        QKeySequence key;
        void (DatabasePage::*handler)();
    } moves[] = {
        {"moveUpButton",
         "Move up",
         "Moves the current item one row up",
         "move_up",
         {288, 160, 25, 25},
         Qt::ALT | Qt::Key_Up,
         &DatabasePage::MoveUp},
        {"moveDownButton",
         "Move down",
         "Moves the current item one row down",
         "move_down",
         {288, 192, 25, 25},
         Qt::ALT | Qt::Key_Down,
         &DatabasePage::MoveDown},
        {"moveToTopButton",
         "Move to top",
         "Moves the current item to the top of the list",
         "move_top",
         {288, 224, 25, 25},
         Qt::ALT | Qt::Key_Home,
         &DatabasePage::MoveToTop},
        {"moveToBottomButton",
         "Move to bottom",
         "Moves the current item to the end of the list",
         "move_bottom",
         {288, 256, 25, 25},
         Qt::ALT | Qt::Key_End,
         &DatabasePage::MoveToBottom},
    };
    for (const auto& move : moves) {
        SetShortcutWithTip(NewGlyphButton(this, messages_, move.name, move.words, move.description,
                                          move.glyph, move.bounds, move.handler),
                           move.key, move.words);
    }
    NewButton(this, messages_, "addItemButton", "Add item", "add_item", {344, 160, 100, 25},
              &DatabasePage::AddItem);
    NewButton(this, messages_, "replaceItemButton", "Replace item", "replace_item",
              {344, 192, 100, 25}, &DatabasePage::ReplaceItem);
    NewButton(this, messages_, "deleteItemButton", "Delete item", "delete_item",
              {344, 224, 100, 25}, &DatabasePage::DeleteItem);
    NewButton(this, messages_, "clearListButton", "Clear list", nullptr, {344, 256, 100, 25},
              &DatabasePage::ClearList);
    // The list is saved and opened from every page.
    SetWindowShortcutWithTip(NewButton(this, messages_, "saveListButton", "Save list", "save_list",
                                       {8, 272, 100, 25}, &DatabasePage::SaveList),
                             Qt::CTRL | Qt::Key_S, "Save list");
    SetWindowShortcutWithTip(NewButton(this, messages_, "openListButton", "Open list", "open_list",
                                       {176, 272, 100, 25}, &DatabasePage::OpenList),
                             Qt::CTRL | Qt::Key_O, "Open list");
}

bool DatabasePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == link_field_ || watched == caption_field_)) {
        const char key = TypedCharacter(*static_cast<QKeyEvent*>(event));
        RunGuarded(messages_, [this, watched, key] {
            watched == caption_field_ ? OnCaptionKey(key) : OnLinkKey(key);
        });
    }
    // The field goes on to handle the key as it would without the handlers.
    return PageFrame::eventFilter(watched, event);
}

void DatabasePage::AddItem() {
    editor_->AddItem();
    // The cursor is on the new item; a blank item it filled may lie out of sight all the same.
    item_grid_->EnsureCursorVisible();
    // Ready for the next item: caption first, as the Enter-key flow expects.
    caption_field_->setFocus();
    link_field_->clear();
    caption_field_->clear();
}

bool DatabasePage::ReplaceApplies() const {
    const int row = editor_->CurrentRow();
    return row >= 0 && row < list_.RowCount();
}

void DatabasePage::ReplaceItem() {
    const bool replaces = ReplaceApplies();
    editor_->ReplaceItem();
    if (replaces) {
        link_field_->clear();
        caption_field_->clear();
    }
}

void DatabasePage::DeleteItem() {
    editor_->DeleteItem();
}

void DatabasePage::SaveList() {
    const OverrideCursor wait(Qt::WaitCursor);
    DialogWithNormalCursor dialog(save_list_dialog_);
    SaveListWithDialog(list_, dialog);
}

void DatabasePage::OpenList() {
    if (!MayDropChanges()) {
        return;
    }
    std::optional<OpenedList> opened;
    OpenWith([this, &opened] {
        DialogWithNormalCursor dialog(open_list_dialog_);
        opened = OpenListWithDialog(list_, dialog);
        return opened ? opened->notice : std::string();
    });
    if (opened && list_opened_) {
        list_opened_(opened->file);
    }
}

void DatabasePage::OpenListFile(const std::string& path) {
    OpenWith([this, &path] { return tolvane::OpenList(list_, path); });
    if (list_opened_) {
        list_opened_(path);
    }
}

void DatabasePage::OpenWith(const std::function<std::string()>& open) {
    std::string notice;
    {
        const OverrideCursor wait(Qt::WaitCursor);
        notice = open();
    }
    if (!notice.empty()) {
        messages_.ShowNotice(notice);
    }
}

bool DatabasePage::MayDropChanges() {
    DialogWithNormalCursor dialog(save_list_dialog_);
    return tolvane::MayDropChanges(list_, messages_, dialog);
}

void DatabasePage::AddDroppedPages(const std::vector<std::string>& paths) {
    if (!Scanning()) {
        scanned_drops_.clear();
    }
    scanned_drops_.push_back(paths);
    auto result = std::make_shared<ScanResult>();
    scan_.Start([this] { scan_progress_->Start(QStringLiteral("Reading the site")); },
                [drops = scanned_drops_, result](const BuildProgress& progress) {
                    int read = 0;
                    SiteScanner scanner(std::string(kDefaultLinkPrefix), [&] {
                        progress.pages_done(++read, 0);
                        if (progress.cancelled()) {
                            throw BuildCancelled();
                        }
                    });
                    // Each drop as a scan of its own would have it, in the order dropped.
                    for (const std::vector<std::string>& drop : drops) {
                        scanner.ScanPaths(drop);
                    }
                    result->pages = scanner.Pages();
                    result->unreadable = scanner.UnreadableCount();
                },
                [this, result, last_drop = paths](std::exception_ptr error) {
                    EndScan(error, *result, last_drop);
                });
}

void DatabasePage::CancelScan() {
    scan_.Cancel();
}

void DatabasePage::EndScan(std::exception_ptr error, const ScanResult& result,
                           const std::vector<std::string>& last_drop) {
    scan_progress_->hide();
    RunGuarded(messages_, [&] {
        if (!RanToItsEnd(error)) {
            return;  // nothing added
        }
        const PagesAdded added = AddScannedPages(result.pages);
        if (!result.pages.empty() && site_scanned_) {
            site_scanned_(ScannedSiteOf(last_drop));
        }
        messages_.ShowNotice(ScanReportText(added, result.unreadable));
    });
    emit ScanFinished();
}

PagesAdded DatabasePage::AddScannedPages(const std::vector<SitePage>& pages) {
    if (!pages.empty() && list_.IsUntouchedStarter()) {
        // A fresh window's starter item links to no page of the site; left in, the search
        // would find it. The site's pages take its place.
        list_.SetItemLines({});
    }
    const int row = editor_->CurrentRow();
    const bool row_was_empty = !ShowsFilledItem(list_, row);
    const PagesAdded added = AddPagesToList(list_, pages);
    // A page took the place of the starter or of a blank item at the end: fields that showed
    // the former item follow the row, so that Replace does not write that item over the page.
    if (row_was_empty && ShowsFilledItem(list_, row) && editor_->HasShownAnItem()) {
        editor_->ShowCurrentItem();
    }
    return added;
}

void DatabasePage::OnSiteScanned(std::function<void(const std::string&)> told) {
    site_scanned_ = std::move(told);
}

void DatabasePage::OnListOpened(std::function<void(const std::string&)> told) {
    list_opened_ = std::move(told);
}

void DatabasePage::MoveUp() {
    editor_->MoveUp();
}
void DatabasePage::MoveDown() {
    editor_->MoveDown();
}
void DatabasePage::MoveToTop() {
    editor_->MoveToTop();
}
void DatabasePage::MoveToBottom() {
    editor_->MoveToBottom();
}
void DatabasePage::ClearList() {
    editor_->ClearList();
}

void DatabasePage::OnCaptionKey(char key) {
    if (key == kEnter) {
        link_field_->setFocus();
    }
}

void DatabasePage::OnLinkKey(char key) {
    if (key == kEnter) {
        AddItem();
    }
}

std::string DatabasePage::LinkText() const {
    return link_field_->Bytes();
}
std::string DatabasePage::CaptionText() const {
    return caption_field_->Bytes();
}
void DatabasePage::SetLinkText(std::string_view text) {
    link_field_->SetBytes(text);
}
void DatabasePage::SetCaptionText(std::string_view text) {
    caption_field_->SetBytes(text);
}

void DatabasePage::SetCurrentItemLabel(std::string_view text) {
    current_item_label_->setText(ToWidgetText(text));
    current_item_label_->adjustSize();
}

bool DatabasePage::Confirm(std::string_view caption, std::string_view text) {
    return messages_.Confirm(caption, text);
}

}  // namespace tolvane
