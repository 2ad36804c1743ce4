#include "core/searchpage/search_build.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

#include "core/files/error.h"
#include "core/files/folders.h"
#include "core/files/paths.h"
#include "core/files/program_folders.h"
#include "core/files/text_file.h"
#include "core/fulltext/local_pages.h"
#include "core/fulltext/page_text_cache.h"
#include "core/fulltext/published_pages.h"
#include "core/fulltext/text_index.h"
#include "core/searchpage/script_assembly.h"
#include "core/searchpage/text_buffer.h"
#include "core/services/messages.h"
#include "core/site/page_reader.h"
#include "core/site/site_scan.h"
#include "core/text/ascii.h"

namespace tolvane {

namespace {

// What tells a file's content apart from before: its device and inode, size, and modification
// and change times (to the nanosecond); "" when it cannot be looked at.
std::string FileStateOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return "";
    }
    return std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':' +
           std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.' +
           std::to_string(info.st_mtim.tv_nsec) + ':' + std::to_string(info.st_ctim.tv_sec) + '.' +
           std::to_string(info.st_ctim.tv_nsec);
}

}  // namespace

void BuildHost::StyleSheetFailed(const Error& /*cause*/) {
    ShowNotice(SearchBuilder::kCssNotice);
}

SearchBuilder::SearchBuilder(std::string program_folder, const ItemList& items, BuildHost& host)
    : items_(items), host_(host) {
    SetProgramFolder(std::move(program_folder));
}

void SearchBuilder::SetProgramFolder(std::string program_folder) {
    program_folder_ = std::move(program_folder);
    data_folder_ = DataFolderFor(program_folder_);
}

void SearchBuilder::SetDataFolder(std::string data_folder) {
    data_folder_ = std::move(data_folder);
}

std::string SearchBuilder::PreviewFolder() const {
    return PreviewFolderFor(program_folder_);
}

void SearchBuilder::SetPageTextReaders(PageTextReaderMaker make_reader) {
    make_page_reader_ = std::move(make_reader);
}

void SearchBuilder::SetPageTextCacheFolder(std::optional<std::string> cache_folder) {
    cache_folder_ = std::move(cache_folder);
}

void SearchBuilder::SetLinkFolder(std::optional<std::string> link_folder) {
    link_folder_ = std::move(link_folder);
}

void SearchBuilder::SetSiteFolder(std::optional<std::string> site_folder) {
    site_folder_ = std::move(site_folder);
}

void SearchBuilder::SetScannedPages(std::unordered_map<std::string, std::string> path_by_link) {
    scanned_pages_ = std::move(path_by_link);
}

std::string SearchBuilder::SiteFolderFor(const std::string& links_folder) const {
    if (site_folder_) {
        return *site_folder_;
    }
    const std::string link_folder = WithoutTrailingSeparators(links_folder);
    return IsExportFolder(link_folder) ? TrimToFolder(link_folder) : link_folder + "/";
}

std::optional<std::string> SearchBuilder::LinkedPagePath(std::string_view link,
                                                         const std::string& link_folder,
                                                         LocalPageFinder* finder) const {
    const auto scanned =
        scanned_pages_.empty() ? scanned_pages_.end() : scanned_pages_.find(std::string(link));
    if (scanned != scanned_pages_.end()) {
        std::string real = RealPath(scanned->second);
        return real.empty() ? std::nullopt : std::optional<std::string>(std::move(real));
    }
    return finder != nullptr ? finder->PagePath(link, link_folder)
                             : LocalPagePath(link, link_folder);
}

std::vector<PageToRead> SearchBuilder::PagesToRead(const std::string& link_folder) {
    std::vector<PageToRead> pages;
    if (make_page_reader_ && !*make_page_reader_) {
        return pages;
    }
    pages_report_.site_folder = WithoutTrailingSeparators(AbsolutePath(SiteFolderFor(link_folder)));
    PublishedPages published(pages_report_.site_folder);
    std::unordered_set<std::string> seen;
    LocalPageFinder finder;
    for (int item = 1; item <= items_.ItemCount(); ++item) {
        std::optional<std::string> path =
            LinkedPagePath(items_.CellsOfItem(item).link, link_folder, &finder);
        if (!path || !seen.insert(*path).second) {
            continue;
        }
        const std::optional<std::string> left_out =
            read_closed_pages_ ? std::nullopt : published.WhyLeftOut(*path);
        const std::optional<FileIdentity> identity = IdentityOfFile(*path);
        if (left_out || !identity) {
            pages_report_.skipped.emplace_back(
                *path, "Skipped page \"" + *path + "\": " + left_out.value_or("it is gone"));
            continue;
        }
        pages.push_back({item, std::move(*path), *identity});
    }
    return pages;
}

void SearchBuilder::RefuseToReplaceLinkedPage(const std::string& target_folder,
                                              const std::string& link_folder) const {
    const std::string written = target_folder + "index.html";
    const std::string written_page = RealPath(written);
    // No page there, or an earlier build's search page: nothing of the site's is replaced.
    if (written_page.empty() || HoldsSearchPage(written)) {
        return;
    }
    // Only a link whose path ends in the page's name, or in "index.html" (a link that may lead
    // to the page), can name it: a million links are not looked up.
    const std::string real_name = written_page.substr(written_page.rfind('/') + 1);
    for (int item = 1; item <= items_.ItemCount(); ++item) {
        const std::string_view link = items_.CellsOfItem(item).link;
        const std::string name = LinkFileName(link);
        if ((name == real_name || name == "index.html") &&
            LinkedPagePath(link, link_folder) == written_page) {
            const std::string folder = WithoutTrailingSeparators(AbsolutePath(target_folder));
            const bool in_export_folder = IsExportFolder(folder);
            throw Error("Cannot write the search page into \"" + folder +
                        "\": its index.html is a page of the site, which item " +
                        std::to_string(item) + " links to. Write it into " +
                        (in_export_folder
                             ? std::string("a folder of its own")
                             : "\"" + folder + "/" + std::string(kExportFolderName) + "\"") +
                        " instead");
        }
    }
}

void SearchBuilder::ReadTextIndex(TextIndexWriter& index, const std::vector<PageToRead>& pages) {
    std::optional<PageTextCache> cache;
    if (!make_page_reader_ && cache_folder_ && !pages.empty()) {
        cache.emplace(*cache_folder_, pages_report_.site_folder);
    }
    int done = 0;
    const auto one_done = [&] {
        if (progress_.pages_done) {
            progress_.pages_done(++done, static_cast<int>(pages.size()));
        }
        StopIfCancelled();
    };
    const PageTextReaderMaker make_reader =
        make_page_reader_ ? *make_page_reader_ : SitePageReaders(cache ? &*cache : nullptr);
    // The pages' words are counted on the reading threads; the writer only merges them.
    ReadInOrder<IndexedPage>(
        pages,
        [&make_reader] {
            return [read = make_reader()](const PageToRead& page) {
                return IndexPage(read(page), page.path);
            };
        },
        [&](const PageToRead& page, const IndexedPage& indexed) {
            index.AddIndexedPage(page.item, indexed);
            one_done();
        },
        [&](const PageToRead& page, const Error& error) {
            pages_report_.skipped.emplace_back(page.path, error.Detailed());
            one_done();
        });
    if (cache) {
        cache->Save();
    }
    index.Finish();
    pages_report_.read = index.PageCount();
}

void SearchBuilder::BuildSearchFiles(const std::string& target_folder) {
    BuildInto(target_folder, target_folder, {});
}

void SearchBuilder::BuildInto(const std::string& target_folder, const std::string& link_folder,
                              const std::string& link_base) {
    pages_report_ = {};
    RefuseToReplaceLinkedPage(target_folder, link_folder);
    const std::vector<PageToRead> pages = PagesToRead(link_folder);
    // Both templates are read before anything is written: whether the full-text one is used is
    // known only once the pages are read. The script goes to its file as it is made: at a
    // million items it is larger than the list.
    ScriptInputs inputs{data_folder_, &items_, host_.TagLines()};
    inputs.link_base = link_base;
    const ScriptAssembly script(inputs);
    std::optional<ScriptAssembly> full_text_script;
    if (!pages.empty()) {
        inputs.engine_template = kFullTextTemplate;
        full_text_script.emplace(inputs);
    }
    {
        const FolderLock lock(target_folder);
        const std::string sources = IndexSources(pages);
        std::optional<TextIndexWriter> index;
        std::string build_name;
        if (IndexIsCurrent(target_folder, sources)) {
            // The same pages, unchanged, as the index this builder wrote there: only the three
            // files are made again (another title, style or caption).
            build_name = written_index_->build_name;
            pages_report_ = written_index_->report;
        } else {
            written_index_.reset();
            index.emplace(target_folder);
            ReadTextIndex(*index, pages);
            build_name = index->BuildName();
        }
        // engine.js names the index it goes with, and replaces the former one whole: until it
        // does, the former engine.js goes with the former index, which stays until then.
        StopIfCancelled();
        const ScriptAssembly& chosen = build_name.empty() ? script : *full_text_script;
        WriteStreamed(target_folder + "engine.js",
                      [&](ByteSink& sink) { chosen.WriteTo(sink, build_name); });
        if (index) {
            index->MarkCommitted();
            if (!build_name.empty()) {
                written_index_ = WrittenIndex{target_folder, build_name, sources, pages_report_};
            }
            former_indexes_ =
                FormerIndexes{target_folder, build_name, FileStateOf(target_folder + "engine.js")};
            if (!leave_former_indexes_) {
                RemoveFormerIndexesLocked();
            }
        }
        WriteText(target_folder + "index.html",
                  IndexPageText(host_.PageTitle(), host_.ButtonCaption()));
        WriteStyleSheet(target_folder);
    }
    host_.Navigate("file://" + target_folder + "index.html");
}

void SearchBuilder::RemoveFormerIndexes() {
    if (former_indexes_) {
        const FolderLock lock(former_indexes_->target);
        RemoveFormerIndexesLocked();
    }
}

void SearchBuilder::RemoveFormerIndexesLocked() {
    const FormerIndexes former = std::move(*former_indexes_);
    former_indexes_.reset();
    // A build since (another program's: engine.js was replaced) needs its own index, and
    // removes the rest itself.
    if (FileStateOf(former.target + "engine.js") == former.engine_script) {
        RemoveFormerIndexBuilds(former.target, former.kept_build);
    }
}

std::string SearchBuilder::IndexSources(const std::vector<PageToRead>& pages) {
    std::string sources;
    for (const PageToRead& page : pages) {
        sources +=
            std::to_string(page.item) + '\t' + page.path + '\t' + FileStateOf(page.path) + '\n';
    }
    return sources;
}

bool SearchBuilder::IndexIsCurrent(const std::string& target_folder,
                                   const std::string& sources) const {
    return written_index_ && written_index_->target == target_folder &&
           written_index_->sources == sources &&
           FileExists(target_folder + std::string(TextIndexWriter::kFolderName) + "/" +
                      written_index_->build_name + "/" +
                      std::string(TextIndexWriter::kManifestName));
}

void SearchBuilder::StopIfCancelled() const {
    if (progress_.cancelled && progress_.cancelled()) {
        throw BuildCancelled();
    }
}

void SearchBuilder::WriteStyleSheet(const std::string& target_folder) {
    // The style sheet is the one step whose failure does not stop the build: the page works
    // without it, so the user is told and still gets the preview.
    try {
        TextBuffer style_sheet;
        style_sheet.LoadFromFile(host_.Style().SheetPath(data_folder_));
        style_sheet.SaveToFile(target_folder + "style.css");
    } catch (const Error& error) {
        host_.StyleSheetFailed(error);
    }
}

void SearchBuilder::PreviewBuild() {
    const std::string folder = PreviewFolder();
    // The preview lies apart from the site: its relative links are written from the folder they
    // are counted from, so that a result clicked in the preview (or in the desktop's browser)
    // opens the page the export's link would.
    // Only a preview folder in the user's cache can be missing (temp/ beside the program is
    // used only when it exists), and what is made there is the user's alone.
    MakeFolderPath(folder, FolderAccess::kOwnerOnly);
    BuildInto(folder, link_folder_.value_or(folder),
              link_folder_ ? PageLink("file://", *link_folder_) : std::string());
}

std::optional<std::string> SearchBuilder::ChooseExportFolder() {
    const std::optional<std::string> chosen = host_.ChooseExportFile();
    if (!chosen) {
        return std::nullopt;
    }
    const std::string folder = TrimToFolder(*chosen) + std::string(kExportFolderName);
    MakeFolder(folder);
    return folder + "/";
}

void SearchBuilder::ExportBuild() {
    if (const std::optional<std::string> folder = ChooseExportFolder()) {
        BuildSearchFiles(*folder);
    }
}

std::string SkippedPagesNotice(const PagesReport& report) {
    constexpr std::size_t kNamed = 5;
    const std::size_t count = report.skipped.size();
    if (count == 0) {
        return {};
    }
    std::string text =
        count == 1 ? "1 linked page is searched by its caption alone"
                   : std::to_string(count) + " linked pages are searched by their captions alone";
    text += " (the site folder is \"" + report.site_folder + "\"):";
    for (std::size_t i = 0; i < std::min(count, kNamed); ++i) {
        text += '\n';
        text += ErrorBoxText(report.skipped[i].second);
    }
    if (count > kNamed) {
        text += "\n... and " + std::to_string(count - kNamed) + " more.";
    }
    return text;
}

bool HoldsSearchPage(const std::string& path) {
    try {
        FileReader page(path);
        std::string start;
        page.ReadMore(start, kIndexPageStart.size());
        return start == kIndexPageStart;
    } catch (const Error&) {
        return false;
    }
}

std::string IndexPageText(std::string_view title, std::string_view button_caption) {
    std::string page;
    page.reserve(334 + title.size() + button_caption.size());
    page += kIndexPageStart;
    page += title;
    page += R"html(</title></head><body><script src="engine.js"></script>)html";
    page += R"html(<table><tr><td><form method="POST" name="form1"><p>)html";
    page += R"html(<input type="text" name="sub" size="20" class="text">)html";
    page += R"html(&nbsp;<input type="button" class="button" name="Search" value=")html";
    page += button_caption;
    page += R"html(" onClick="dolt()"></form></body></html>)html";
    return page;
}

}  // namespace tolvane
