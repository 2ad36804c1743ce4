#include "gui/pages/preview_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <utility>

#include "core/files/paths.h"
#include "core/files/program_folders.h"
#include "core/fulltext/link_folders.h"
#include "core/site/site_scan.h"
#include "gui/widgets/event_guard.h"
#include "gui/widgets/override_cursor.h"
#include "gui/widgets/page_controls.h"
#include "gui/widgets/progress_line.h"
#include "gui/widgets/style_chooser.h"
#include "gui/widgets/tags_editor.h"
#include "gui/widgets/widget_text.h"

namespace tolvane {
namespace {

constexpr int kChooseFileIndex = 0;  // the entry kChooseFileEntry

}  // namespace

PreviewPage::PreviewPage(const ItemList& items, Messages& messages,
                         std::unique_ptr<BrowserWidget> browser, FileChooser& style_sheet_dialog,
                         FileChooser& export_dialog, FileChooser& site_folder_dialog,
                         LinkOpener& links, QWidget* parent)
    : PageFrame("previewPage", parent),
      messages_(messages),
      browser_(*browser),
      style_sheet_dialog_(style_sheet_dialog),
      export_dialog_(export_dialog),
      site_folder_dialog_(site_folder_dialog),
      links_(links),
      items_(items),
      builder_(std::string(), build_items_, snapshot_) {
    // A preview after an edit parses again only the pages whose bytes changed; the export and
    // tolvane-build share the cache.
    builder_.SetPageTextCacheFolder(ProgramCacheFolder());
    // The new page shows while the thread removes the index it replaces (thousands of files).
    builder_.SetLeaveFormerIndexes(true);
    // The view comes first, so the buttons that overlap its top edge lie above it.
    browser.release()->setParent(this);
    CreateControls();
    CreateProgressLine();
    connect(&background_, &BackgroundBuild::PagesDone, this, &PreviewPage::ShowPagesDone);
    SetTabOrder(this, {"browserView", "titleField", "buttonCaptionField", "tagsEditor",
                       "siteFolderButton", "reloadButton", "homeButton", "buildPreviewButton",
                       "exportSearchButton", "openInBrowserButton", "styleChooser"});
    BindLabels(this, {{"titleLabel", "titleField"},
                      {"buttonCaptionLabel", "buttonCaptionField"},
                      {"tagsLabel", "tagsEditor"},
                      {"styleLabel", "styleChooser"}});
}

void PreviewPage::CreateControls() {
    browser_.setObjectName("browserView");
    browser_.setAccessibleName("Preview of the search page");
    browser_.setGeometry(1, 168, 458, 131);
    browser_.show();  // a new parent hides a widget that was shown before

    NewLabel(this, "titleLabel", "Title", {8, 8});
    title_field_ = NewField(this, "titleField", "Title", "Site Search");
    title_field_->setGeometry(40, 8, 121, 21);
    NewLabel(this, "buttonCaptionLabel", "Button caption", {168, 8});
    button_caption_field_ = NewField(this, "buttonCaptionField", "Button caption", "Search");
    button_caption_field_->setGeometry(256, 8, 121, 21);
    NewLabel(this, "tagsLabel", "Additional tags (banners, heading, etc.)", {8, 40});

    tags_editor_ = new TagsEditor(this);
    tags_editor_->setObjectName("tagsEditor");
    tags_editor_->setAccessibleName("Additional tags");
    tags_editor_->setGeometry(0, 56, 457, 105);
    tags_editor_->setPlainText(ToWidgetText(kDefaultTagLine));

    NewGlyphButton(this, messages_, "reloadButton", "Reload", "Loads the page in the preview again",
                   "reload", {408, 160, 25, 25}, &PreviewPage::Reload);
    NewGlyphButton(this, messages_, "homeButton", "Home page",
                   "Shows the search page in the preview", "home", {432, 160, 25, 25},
                   &PreviewPage::GoHome);
    SetShortcutWithTip(
        NewGlyphButton(this, messages_, "openInBrowserButton", "Open in your web browser",
                       "Opens the search page in the desktop's web browser", "preview",
                       {311, 160, 25, 25}, &PreviewPage::OpenInBrowser),
        Qt::CTRL | Qt::Key_B, "Open in your web browser");
    // The site line, left of the buttons over the view's top edge: where the links are counted
    // from; a click (or Space) chooses the site's folder.
    site_line_ = NewButton(this, messages_, "siteFolderButton", "", nullptr, {4, 161, 300, 22},
                           &PreviewPage::ChooseSiteFolder);
    site_line_->setFlat(true);
    site_line_->setStyleSheet(QStringLiteral("text-align: left; padding-left: 2px;"));
    ShowSiteLine("Site folder: none, only the captions are searched (choose one)");
    // Back and forward in the view, as in every browser.
    for (const auto& [key, step] : {std::pair{Qt::Key_Left, &BrowserView::Back},
                                    std::pair{Qt::Key_Right, &BrowserView::Forward}}) {
        auto* shortcut = new QShortcut(Qt::ALT | key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, step = step] { RunGuarded(messages_, [&] { (browser_.*step)(); }); });
    }
    NewButton(this, messages_, "buildPreviewButton", "GO!", nullptr, {384, 8, 67, 23},
              &PreviewPage::BuildPreview);
    // The search page is saved from every page.
    SetWindowShortcutWithTip(NewButton(this, messages_, "exportSearchButton", "Save", "save_search",
                                       {336, 160, 75, 25}, &PreviewPage::ExportSearch),
                             Qt::CTRL | Qt::Key_E, "Save the search page");

    NewLabel(this, "styleLabel", "CSS Style", {256, 32});
    style_chooser_ = new StyleChooser(this);
    style_chooser_->setObjectName("styleChooser");
    style_chooser_->setAccessibleName("CSS Style");
    style_chooser_->setGeometry(320, 32, 129, 22);
    style_chooser_->addItem(ToWidgetText(kChooseFileEntry));
    for (std::string_view name : kStyleNames) {
        style_chooser_->addItem(ToWidgetText(name));
    }
    style_chooser_->setCurrentIndex(style_chooser_->findText(ToWidgetText(kDefaultStyleName)));
    ConnectGuarded(style_chooser_, &QComboBox::activated, this, messages_,
                   [this] { OnStyleChosen(); });
}

void PreviewPage::CreateProgressLine() {
    // Over the foot of the view, shown only while a build runs.
    progress_line_ =
        new ProgressLine(this, "build", "Build progress",
                         "Stops the build; the files it would replace stay as they were (Esc)");
    progress_line_->setGeometry(1, 274, 458, 25);
    connect(progress_line_, &ProgressLine::CancelRequested, this, &PreviewPage::CancelBuild);
}

void PreviewPage::BuildPreview() {
    StartBuild([this] { builder_.PreviewBuild(); }, false);
}

void PreviewPage::ExportSearch() {
    // The dialog and the folder on the window's thread; the build beside it.
    const std::optional<std::string> folder = builder_.ChooseExportFolder();
    if (folder) {
        StartBuild([this, folder = *folder] { builder_.BuildSearchFiles(folder); }, true);
    }
}

void PreviewPage::CancelBuild() {
    background_.Cancel();
}

void PreviewPage::StartBuild(std::function<void()> build, bool exporting) {
    background_.Start(
        [this] {
            build_items_.SetItemLines(items_.ItemLines());
            snapshot_.Take();
            progress_line_->Start(QStringLiteral("Building the search page"));
        },
        [this, build = std::move(build)](const BuildProgress& progress) {
            builder_.SetProgress(progress);
            build();
        },
        [this, exporting](std::exception_ptr error) { EndBuild(error, exporting); },
        [this] { builder_.RemoveFormerIndexes(); });
}

void PreviewPage::EndBuild(std::exception_ptr error, bool exporting) {
    progress_line_->hide();
    builder_.SetProgress({});
    const std::vector<std::string> notices = std::exchange(snapshot_.notices, {});
    const std::optional<std::string> address = std::exchange(snapshot_.address, std::nullopt);
    RunGuarded(messages_, [&] {
        for (const std::string& notice : notices) {
            ShowNotice(notice);
        }
        if (address) {
            built_address_ = *address;
            // The same page again: a reload keeps the search typed into it ("?q="), so that
            // another style or title shows the same results.
            if (browser_.ShownAddress() == *address) {
                browser_.Refresh();
            } else {
                browser_.Navigate(*address);
            }
        }
        if (!RanToItsEnd(error)) {
            return;  // the former files stay; nothing to tell
        }
        TellSkippedPages(exporting);
        const PagesReport& report = builder_.LastPagesReport();
        if (report.read > 0) {
            ShowSiteLine("Site: " + report.site_folder + " (" + std::to_string(report.read) +
                         (report.read == 1 ? " page" : " pages") + " searched by their text)");
        }
    });
    emit BuildFinished();
}

void PreviewPage::ShowPagesDone(int done, int total) {
    progress_line_->Show(total == 0
                             ? QStringLiteral("Building the search page")
                             : QStringLiteral("Reading pages: %1 of %2").arg(done).arg(total),
                         done, total);
}

void PreviewPage::BuildSnapshot::Take() {
    title_ = page_.PageTitle();
    button_caption_ = page_.ButtonCaption();
    tag_lines_ = page_.TagLines();
    style_ = page_.Style();
}

void PreviewPage::TellSkippedPages(bool exported) {
    // A preview repeats the notice only when other pages are left out: pressing F5 again and
    // again should not bring the same box each time. An export, which publishes, always tells.
    const std::string notice = SkippedPagesNotice(builder_.LastPagesReport());
    if (!notice.empty() && (exported || notice != last_skipped_notice_)) {
        ShowNotice(notice);
    }
    last_skipped_notice_ = notice;
}

void PreviewPage::Reload() {
    browser_.Refresh();
}
void PreviewPage::GoHome() {
    if (built_address_.empty()) {
        browser_.GoHome();
    } else {
        browser_.Navigate(built_address_);
    }
}

void PreviewPage::ChooseSiteFolder() {
    std::optional<std::string> chosen;
    {
        const OverrideCursor normal(Qt::ArrowCursor);
        chosen = site_folder_dialog_.Choose();
    }
    if (chosen) {
        const std::string site = WithoutTrailingSeparators(*chosen) + "/";
        UseLinkFolderOf(LinkFolderCandidatesIn(site), site);
    }
}

void PreviewPage::UseSiteFolder(const std::string& site_folder) {
    const std::string site = WithoutTrailingSeparators(site_folder) + "/";
    UseLinkFolderOf({site + std::string(kExportFolderName) + "/"}, site);
}

void PreviewPage::UseSiteOfList(const std::string& list_file) {
    UseLinkFolderOf(LinkFolderCandidates(list_file), TrimToFolder(AbsolutePath(list_file)));
}

void PreviewPage::UseLinkFolderOf(const std::vector<std::string>& candidates,
                                  const std::string& searched) {
    const std::optional<FoundLinkFolder> found = FindLinkFolder(items_, candidates);
    builder_.SetLinkFolder(found ? std::optional(found->folder) : std::nullopt);
    if (!found) {
        ShowSiteLine("Captions only: no page of this list was found from " +
                     WithoutTrailingSeparators(searched));
        return;
    }
    ShowSiteLine("Site: " + WithoutTrailingSeparators(builder_.SiteFolderFor(found->folder)) +
                 " (" + std::to_string(found->pages_found) + " of the first " +
                 std::to_string(found->links_looked_at) + " links name a page there)");
}

void PreviewPage::ShowSiteLine(const std::string& text) {
    // A long folder is cut in its middle on the line; screen readers and the tip read it whole.
    const QString whole = ToWidgetText(text);
    constexpr int kPadding = 8;
    site_line_->setText(site_line_->fontMetrics().elidedText(whole, Qt::ElideMiddle,
                                                             site_line_->width() - kPadding));
    site_line_->setAccessibleName(whole);
    site_line_->setToolTip(whole + QStringLiteral("\nClick to choose the site's folder"));
}

void PreviewPage::OpenInBrowser() {
    // The builds give the path as it is; the desktop takes an address, in which a "#", "?" or
    // blank of a folder's name must be escaped.
    constexpr std::string_view kFileScheme = "file://";
    if (built_address_.starts_with(kFileScheme)) {
        links_.Open(PageLink(kFileScheme, built_address_.substr(kFileScheme.size())));
    }
}

void PreviewPage::OnStyleChosen() {
    if (style_chooser_->currentIndex() != kChooseFileIndex) {
        return;
    }
    // Cancelling keeps the name chosen before; the selection stays on the entry either way.
    if (std::optional<std::string> chosen = style_sheet_dialog_.Choose()) {
        custom_style_file_ = std::move(*chosen);
    }
}

std::string PreviewPage::PageTitle() const {
    return FromWidgetText(title_field_->text());
}
std::string PreviewPage::ButtonCaption() const {
    return FromWidgetText(button_caption_field_->text());
}
LineList PreviewPage::TagLines() const {
    return tags_editor_->DisplayedRows();
}
StyleChoice PreviewPage::Style() const {
    if (style_chooser_->currentIndex() == kChooseFileIndex) {
        return StyleChoice::File(custom_style_file_);
    }
    return StyleChoice::FromText(FromWidgetText(style_chooser_->currentText()));
}

void PreviewPage::ShowNotice(std::string_view text) {
    const OverrideCursor normal(Qt::ArrowCursor);
    messages_.ShowNotice(text);
}

std::optional<std::string> PreviewPage::ChooseExportFile() {
    const OverrideCursor normal(Qt::ArrowCursor);
    return export_dialog_.Choose();
}

}  // namespace tolvane
