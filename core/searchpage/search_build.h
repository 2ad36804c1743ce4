#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/files/error.h"
#include "core/files/line_list.h"
#include "core/fulltext/local_pages.h"
#include "core/fulltext/page_texts.h"
#include "core/fulltext/text_index.h"
#include "core/items/item_list.h"
#include "core/searchpage/style_choice.h"

namespace tolvane {

// The additional tags a new page starts with: one line crediting the search engine.
inline constexpr std::string_view kDefaultTagLine = "<b>Search engine by Brakmoor Tolvane</b><br>";

// What a build needs from outside the core: the Preview page's settings, the notice, the
// export dialog and the browser view. The window binds it to its controls; the command line
// and the tests bind their own.
class BuildHost {
  public:
    virtual ~BuildHost() = default;
    virtual std::string PageTitle() const = 0;      // the title field
    virtual std::string ButtonCaption() const = 0;  // the button caption field
    virtual LineList TagLines() const = 0;          // the tags editor, one displayed row a line
    virtual StyleChoice Style() const = 0;          // the style sheet to copy
    virtual void ShowNotice(std::string_view text) = 0;
    // The style step failed for `cause`: by default the notice "Can't load CSS file!" alone, as
    // the window shows it.
    virtual void StyleSheetFailed(const Error& cause);
    // The export dialog: the chosen file name, or nothing when cancelled.
    virtual std::optional<std::string> ChooseExportFile() = 0;
    // The browser view's Navigate; may raise the view's error.
    virtual void Navigate(const std::string& address) = 0;
};

// What the last build did with the pages its items link to.
struct PagesReport {
    int read = 0;             // pages in the full-text index
    std::string site_folder;  // the folder whose pages were read (SiteFolderFor), as given
    // Pages searched by their captions alone: each page's path and the reader's error text.
    std::vector<std::pair<std::string, std::string>> skipped;
};

// What a build tells while it runs, and how it is stopped: a window that builds beside its own
// thread sets them; both are called on the building thread.
struct BuildProgress {
    // After each linked page is read or refused: how many of those to read are done.
    std::function<void(int done, int total)> pages_done = {};
    // Asked between pages and before engine.js is written: true stops the build with
    // BuildCancelled. The former files stay as they were, as after a kill.
    std::function<bool()> cancelled = {};
};

// A build stopped on request (BuildProgress::cancelled).
class BuildCancelled : public Error {
  public:
    BuildCancelled() : Error("The build was cancelled") {}
};

// The window's notice after a build that left linked pages out of the full-text index: how
// many, each of the first few named with why, searched by their captions alone; "" when none.
std::string SkippedPagesNotice(const PagesReport& report);

// The two builds and their shared sequence. Errors are `tolvane::Error`s with the texts the
// user sees; only the style step turns its own errors into the notice "Can't load CSS file!".
class SearchBuilder {
  public:
    static constexpr std::string_view kCssNotice = "Can't load CSS file!";

    // `program_folder` is the folder of the program's file, ending with a separator (or
    // empty); the templates and styles are looked for from there (DataFolderFor).
    SearchBuilder(std::string program_folder, const ItemList& items, BuildHost& host);

    // Sets the program's folder and the data folder found from it.
    void SetProgramFolder(std::string program_folder);
    const std::string& ProgramFolder() const { return program_folder_; }
    // The folder holding system/ and Styles/, ending with a separator; set it to override the
    // one found from the program's folder.
    void SetDataFolder(std::string data_folder);
    // PreviewFolderFor(ProgramFolder()), worked out anew for each preview build.
    std::string PreviewFolder() const;

    // How the builds read the pages their items link to, for the full-text index: the maker of
    // a reader for each reading thread; by default core/site's PageReader (SitePageReaders,
    // with the page-text cache when a cache folder is set). Without one (`tolvane-build
    // --captions-only` sets none) every item is searched by its caption alone; tests set
    // stand-ins, which no cache serves.
    void SetPageTextReaders(PageTextReaderMaker make_reader);
    // Where the site's page texts are cached between builds (PageTextCache): the program's
    // cache folder (ProgramCacheFolder). None (the default): every build parses every page.
    void SetPageTextCacheFolder(std::optional<std::string> cache_folder);
    // The folder the preview counts the items' relative links from (ending with a separator),
    // so that it finds the pages the export would: the site line's folder (a dropped site's
    // "Tolvane Project", the folder beside an opened list, one chosen). None (the default): the
    // preview folder, where no relative link names a page. The export and the command line
    // always count the links from the folder they write into, as the page they write does.
    void SetLinkFolder(std::optional<std::string> link_folder);
    // The site's folder: only pages below it that a visitor could open are read into the index
    // (PublishedPages); the others are left out and named in LastPagesReport. None (the
    // default): the link folder's parent when the link folder is the site's "Tolvane Project"
    // (where the export goes), else the link folder itself.
    void SetSiteFolder(std::optional<std::string> site_folder);
    // Reads the pages left out as closed (outside the site folder, closed to visitors) all the
    // same, for a user who means to publish them.
    void SetReadClosedPages(bool read) { read_closed_pages_ = read; }
    // The files a scan found, by their items' links as the list keeps them
    // (ItemList::StoredLink): an item with such a link is read from that file, whatever the
    // link folder and the links' prefix ("https://example.com/").
    void SetScannedPages(std::unordered_map<std::string, std::string> path_by_link);
    // The site folder of a build whose links count from `link_folder`, as SetSiteFolder
    // describes it.
    std::string SiteFolderFor(const std::string& link_folder) const;
    // The pages of the last build.
    const PagesReport& LastPagesReport() const { return pages_report_; }
    // What the builds tell while they run, and how they are stopped (none by default).
    void SetProgress(BuildProgress progress) { progress_ = std::move(progress); }
    // Whether a build that wrote a new index leaves the former ones (the builds' folders that
    // engine.js no longer names) for RemoveFormerIndexes instead of removing them itself, last:
    // a window shows the new page first, as removing thousands of files takes a while. By
    // default a build removes them.
    void SetLeaveFormerIndexes(bool leave) { leave_former_indexes_ = leave; }
    // Removes what the last build left (SetLeaveFormerIndexes), under the folder's lock, unless
    // engine.js was replaced since (another program built there: its build removes them).
    void RemoveFormerIndexes();

    // Writes engine.js, index.html and style.css into `target_folder` (ending with a
    // separator), then navigates the browser view to "file://" + target + "index.html". With a
    // page text reader, the local web pages the items link to (LocalPagePath, counted from the
    // link folder) that the site publishes are read and their text indexed into
    // "tolvane-index/" (TextIndexWriter), and engine.js is made from the full-text template,
    // naming the index's build, when at least one was read; a page that cannot be read or is
    // left out is searched by its caption alone (LastPagesReport). A build that reads no page
    // writes the three files alone and removes an earlier index. Everything is written under a
    // lock on the folder (FolderLock), so that builds into one folder at the same time leave one
    // build's whole set, never a mix; the index before engine.js, the former index removed only
    // after it. Errors besides the files': "Cannot write the search page into ...: its
    // index.html is a page of the site ..." when the target's index.html is a page an item
    // links to (nothing is written then).
    void BuildSearchFiles(const std::string& target_folder);
    // The preview build: creates PreviewFolder() when missing, then builds into it. With a link
    // folder, the relative links go into engine.js written from it ("file:///site/Tolvane%20
    // Project/../a.html"), so that the preview's results open the pages the export's would.
    void PreviewBuild();
    // The export build: asks for a location, creates "Tolvane Project" there when missing, builds
    // into it. Cancelling does nothing.
    void ExportBuild();
    // The export build's first half: asks for a location and makes its "Tolvane Project" folder;
    // that folder, ending with a separator, or nothing when cancelled.
    std::optional<std::string> ChooseExportFolder();

  private:
    void WriteStyleSheet(const std::string& target_folder);
    // The local pages the items link to that the site publishes, each once, for the first item
    // linking to it; those left out go to the pages report.
    std::vector<PageToRead> PagesToRead(const std::string& link_folder);
    // The page an item's link names: the file a scan found for it, else LocalPagePath's.
    // With a finder, its folder listings answer for the links that name no page.
    std::optional<std::string> LinkedPagePath(std::string_view link, const std::string& link_folder,
                                              LocalPageFinder* finder = nullptr) const;
    // Refuses a build that would replace a page an item links to with the search page.
    void RefuseToReplaceLinkedPage(const std::string& target_folder,
                                   const std::string& link_folder) const;
    // BuildSearchFiles, with the relative links written from `link_base` (ScriptInputs).
    void BuildInto(const std::string& target_folder, const std::string& link_folder,
                   const std::string& link_base);
    // What the index of `pages` was made from: each page's item, path and the state of its file
    // (FileStateOf: which file, its size and times, so a change of its content or of its rights
    // counts), one line each.
    static std::string IndexSources(const std::vector<PageToRead>& pages);
    // Whether the index this builder wrote last into `target_folder` holds `sources` as they
    // are now, and is still there.
    bool IndexIsCurrent(const std::string& target_folder, const std::string& sources) const;
    // RemoveFormerIndexes under the folder's lock already held.
    void RemoveFormerIndexesLocked();
    // Raises BuildCancelled when the build is asked to stop.
    void StopIfCancelled() const;
    // Reads `pages` into `index`.
    void ReadTextIndex(TextIndexWriter& index, const std::vector<PageToRead>& pages);

    std::string program_folder_;
    std::string data_folder_;
    const ItemList& items_;
    BuildHost& host_;
    // None: the site's readers.
    std::optional<PageTextReaderMaker> make_page_reader_;
    std::optional<std::string> cache_folder_;
    std::optional<std::string> link_folder_;
    std::optional<std::string> site_folder_;
    bool read_closed_pages_ = false;
    std::unordered_map<std::string, std::string> scanned_pages_;
    PagesReport pages_report_;
    BuildProgress progress_;
    // The index this builder wrote last, and what from: a build of the same pages into the
    // same folder uses it again instead of reading every page anew.
    struct WrittenIndex {
        std::string target;
        std::string build_name;
        std::string sources;
        PagesReport report;
    };
    std::optional<WrittenIndex> written_index_;
    // The former index builds of the folder of the last build that wrote an index, to remove:
    // every one but `kept_build`, while engine.js is still the file that build wrote (its
    // inode, size and times as they were).
    struct FormerIndexes {
        std::string target;
        std::string kept_build;
        std::string engine_script;
    };
    std::optional<FormerIndexes> former_indexes_;
    bool leave_former_indexes_ = false;
};

// How the index.html of every build begins.
inline constexpr std::string_view kIndexPageStart =
    R"html(<link rel=stylesheet href="style.css" type="text/css"><html><head><title>)html";

// True when the file at `path` is a search page a build wrote (it begins as IndexPageText).
bool HoldsSearchPage(const std::string& path);

// The one-line index.html for a page title and a search button caption, unescaped: 351 bytes
// for the defaults. Its markup and the unescaped texts stay as they are on purpose
// (docs/kept-on-purpose.md).
std::string IndexPageText(std::string_view title, std::string_view button_caption);

}  // namespace tolvane
