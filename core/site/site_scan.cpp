/*
 * Walks folders and picked files and collects their web pages as a link, built from a prefix and
 * the path below the scanned folder, paired with an HTML caption. ScanPaths orders what it is
 * given and sends folders to ScanFolder and files to ScanPageFile. ScanFolder resolves the root,
 * recurses through ScanEntries, then rewrites the captions of only the pages that folder added.
 * AddPage appends to pages_ and page_paths_ in step, so index k names the same page in both, and
 * read failures become messages in skipped_.
 */
#include "core/site/site_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>

#include "core/files/error.h"
#include "core/files/paths.h"
#include "core/files/program_folders.h"
#include "core/files/text_file.h"
#include "core/site/shared_title_parts.h"
#include "core/text/ascii.h"

namespace tolvane {

struct SiteScanner::Entry {
    std::string name;
    bool is_folder;
};

namespace {

constexpr std::array<std::string_view, 4> kPageExtensions = {".html", ".htm", ".shtml", ".xhtml"};
// The count line that every generated engine.js holds near its start.
constexpr std::string_view kGeneratedScriptMark = "Keyword [0] = ";
constexpr std::size_t kGeneratedScriptProbeBytes = 4096;

// The name without its extension (the part from the last "." on), unless that leaves nothing.
std::string_view Stem(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

bool IsLinkByte(unsigned char c) {
    // Bytes kept as they are in a link: ASCII letters, digits and these; "%", "?", "#", spaces and
    // every byte from 0x80 up are percent-encoded by PageLink.
    constexpr std::string_view kKept = "-._~/!$()*+,;:@";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c < 0x80 && kKept.find(static_cast<char>(c)) != std::string_view::npos);
}

bool IsInside(const std::string& path, const std::string& folder) {
    // The "/" test keeps "/a/bc" from counting as inside "/a/b"; a folder of "/" matches only "/"
    // itself, which HoldsScannedPages handles on its own.
    return path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

// True when `folder` holds a search page that this program wrote: an index.html beside an
// engine.js that begins with the item arrays' count line.
bool HoldsEarlierExport(const std::string& folder) {
    if (!FileExists(folder + "/index.html") || !FileExists(folder + "/engine.js")) {
        return false;
    }
    // A read failure counts as no earlier export, so the folder is scanned.
    try {
        FileReader script(folder + "/engine.js");
        std::string start;
        script.ReadMore(start, kGeneratedScriptProbeBytes);
        return start.find(kGeneratedScriptMark) != std::string::npos;
    } catch (const Error&) {
        return false;
    }
}

struct FolderCloser {
    void operator()(DIR* listing) const { ::closedir(listing); }
};

bool IsIndexPage(std::string_view name) {
    // "INDEX.HTM" and "index.xhtml" count; "index.php" does not, as it is no web page name.
    return IsWebPageName(name) && AsciiLowerCase(Stem(name)) == "index";
}

// The scan's order within a folder: index pages first, then everything by the bytes of its name.
bool ComesBefore(std::string_view a, bool a_is_folder, std::string_view b, bool b_is_folder) {
    const bool a_index = !a_is_folder && IsIndexPage(a);
    const bool b_index = !b_is_folder && IsIndexPage(b);
    // When exactly one of the two is an index page it goes first; otherwise byte order decides, so
    // "index.htm" precedes "index.html" and "B" precedes "a".
    return a_index != b_index ? a_index : a < b;
}

std::string_view FileName(std::string_view path) {
    // "docs/guide/" gives "guide"; with no "/", rfind gives npos and npos + 1 wraps to 0, so
    // "page.html" comes back whole.
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return path.substr(path.rfind('/') + 1);
}

// Between a caption that several pages share and the heading that tells one of them apart.
constexpr std::string_view kCaptionHeadingSeparator = " \xE2\x80\x94 ";  // " — "

// The first <h1> of the page at `path`, else its first heading, as a caption (HTML, cut as
// captions are); "" when it has none or cannot be read (any more). A long page whose main
// content its beginning settles is parsed only as far as its first <h1>.
std::string FirstHeadingCaption(PageReader& reader, const std::string& path) {
    PageText text;
    try {
        text = reader.ReadTextToFirstH1(path);
    } catch (const Error&) {
        return {};
    }
    // An <h1> wins wherever it falls; failing that, the first <h1>-<h6> heading is used, leaving
    // out the untitled level-0 section and linked terms.
    const auto h1 = std::find_if(text.sections.begin(), text.sections.end(),
                                 [](const PageSection& section) { return section.level == 1; });
    const auto any =
        std::find_if(text.sections.begin(), text.sections.end(), [](const PageSection& section) {
            return section.level > 0 && section.level < kLinkedTermLevel;
        });
    const auto first = h1 != text.sections.end() ? h1 : any;
    return first == text.sections.end()
               ? std::string()
               : EscapeHtmlText(ShortenedText(first->heading, kMaxCaptionCharacters));
}

}  // namespace

bool IsWebPageName(std::string_view name) {
    const std::string lower = AsciiLowerCase(name);
    return std::any_of(kPageExtensions.begin(), kPageExtensions.end(), [&](std::string_view ext) {
        return lower.size() > ext.size() && lower.ends_with(ext);
    });
}

std::string PageLink(std::string_view prefix, std::string_view relative_path) {
    std::string link(prefix);
    // A ":" before the first "/" would make the path's start a scheme of its own
    // ("javascript:..."), whatever the prefix: there it is written as %3A, as the file's name.
    const std::size_t first_segment_end = std::min(relative_path.find('/'), relative_path.size());
    // Example: prefix "docs/" with "a b/x:y.html" gives "docs/a%20b/x:y.html", while "x:y.html"
    // gives "docs/x%3Ay.html".
    for (std::size_t i = 0; i < relative_path.size(); ++i) {
        const char c = relative_path[i];
        const auto byte = static_cast<unsigned char>(c);
        if (IsLinkByte(byte) && !(c == ':' && i < first_segment_end)) {
            link += c;
        } else {
            link += '%';
            AppendHexByte(link, byte, HexLetters::kUpper);
        }
    }
    return link;
}

SiteScanner::SiteScanner(std::string link_prefix, Progress between_pages)
    : link_prefix_(std::move(link_prefix)), between_pages_(std::move(between_pages)) {}

void SiteScanner::ScanFolder(const std::string& folder) {
    // Pages are reached through `start`, the path as given, so their paths keep the caller's
    // spelling, while root_ and every containment check use resolved paths.
    root_ = RealPath(folder);
    if (root_.empty()) {
        ThrowOpenError(folder, errno);
    }
    const std::string start = WithoutTrailingSeparators(folder);
    scanned_roots_.push_back(root_);
    std::vector<std::string> open_folders = {root_};
    // Only pages from `first` on belong to this folder, and the two caption passes below touch
    // just those. Shared parts are dropped first, so captions that end up equal are then told
    // apart.
    const std::size_t first = pages_.size();
    ScanEntries(start, "", open_folders);
    DropSharedTitleParts(first);
    TellApartSameCaptions(first);
}

void SiteScanner::DropSharedTitleParts(std::size_t first) {
    std::vector<std::string> captions;
    for (std::size_t k = first; k < pages_.size(); ++k) {
        captions.push_back(std::move(pages_[k].caption));
    }
    // WithoutSharedTitleParts returns as many captions in the same order, so index k - first maps
    // each one back to its page.
    captions = WithoutSharedTitleParts(std::move(captions));
    for (std::size_t k = first; k < pages_.size(); ++k) {
        pages_[k].caption = std::move(captions[k - first]);
    }
}

void SiteScanner::TellApartSameCaptions(std::size_t first) {
    std::map<std::string, int> uses;
    for (std::size_t k = first; k < pages_.size(); ++k) {
        ++uses[pages_[k].caption];
    }
    for (std::size_t k = first; k < pages_.size(); ++k) {
        std::string& caption = pages_[k].caption;
        // Only a caption shared by two or more of this folder's pages is changed; the count is
        // looked up before this step alters it.
        if (uses[caption] < 2) {
            continue;
        }
        std::string heading = FirstHeadingCaption(reader_, page_paths_[k]);
        if (heading.size() > caption.size() && heading.starts_with(caption)) {
            caption = std::move(heading);  // "Index – A" says all that "Index" says
        } else if (!heading.empty() && heading != caption) {
            caption += kCaptionHeadingSeparator;
            caption += heading;
        }
    }
}

void SiteScanner::ScanPageFile(const std::string& path) {
    const std::string_view name = FileName(path);
    if (IsWebPageName(name)) {
        // A single picked file is linked by its name alone and skips the per-folder caption
        // passes, which run only in ScanFolder.
        std::string real_folder = TrimToFolder(RealPath(path));
        if (real_folder.size() > 1) {
            real_folder.pop_back();  // the separator: folders are kept as realpath gives them
        }
        AddPage(path, std::string(name), name, real_folder);
    }
}

bool SiteScanner::HoldsScannedPages(const std::string& folder) const {
    std::error_code ignored;
    const std::string resolved =
        WithoutTrailingSeparators(std::filesystem::weakly_canonical(folder, ignored).string());
    const auto inside = [&resolved](const std::string& path) {
        // IsInside cannot match anything under a folder of "/", so there any page folder counts.
        return IsInside(path, resolved) || (resolved == "/" && !path.empty());
    };
    // True when the folder is a scanned root, even one that gave no pages, or when it holds a
    // folder that gave a page.
    return std::find(scanned_roots_.begin(), scanned_roots_.end(), resolved) !=
               scanned_roots_.end() ||
           std::any_of(page_folders_.begin(), page_folders_.end(), inside);
}

void SiteScanner::ScanPaths(const std::vector<std::string>& paths) {
    struct Picked {
        std::string path;
        bool is_folder;
    };
    std::vector<Picked> picked;
    for (const std::string& path : paths) {
        picked.push_back({path, FolderExists(path)});
    }
    // stable_sort keeps the given order among paths whose file names tie.
    std::stable_sort(picked.begin(), picked.end(), [](const Picked& a, const Picked& b) {
        return ComesBefore(FileName(a.path), a.is_folder, FileName(b.path), b.is_folder);
    });
    for (const Picked& item : picked) {
        item.is_folder ? ScanFolder(item.path) : ScanPageFile(item.path);
    }
}

std::vector<SiteScanner::Entry> SiteScanner::ReadEntries(const std::string& folder) {
    const std::unique_ptr<DIR, FolderCloser> listing(::opendir(folder.c_str()));
    if (!listing) {
        ThrowOpenError(folder, errno);
    }
    std::vector<Entry> entries;
    while (const dirent* item = ::readdir(listing.get())) {
        const std::string name = item->d_name;
        if (name.starts_with('.')) {
            continue;  // ".", "..", and hidden files and folders
        }
        const std::string path = folder + "/" + name;
        unsigned char type = item->d_type;
        // A link or an unknown type is settled by stat, which follows links, so a link to a folder
        // is walked as a folder.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat info {};
            if (::stat(path.c_str(), &info) != 0) {
                continue;  // a dangling link or a loop of links
            }
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR || (type == DT_REG && IsWebPageName(name))) {
            entries.push_back({name, type == DT_DIR});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return ComesBefore(a.name, a.is_folder, b.name, b.is_folder);
    });
    return entries;
}

bool SiteScanner::LeadsOutside(const std::string& path,
                               const std::vector<std::string>& open_folders, bool is_folder) const {
    const std::string real = RealPath(path);
    if (real.empty() || !IsInside(real, root_)) {
        return true;
    }
    // A folder that holds one of the folders being scanned would lead back into itself.
    return is_folder && std::any_of(open_folders.begin(), open_folders.end(),
                                    [&](const std::string& open) { return IsInside(open, real); });
}

void SiteScanner::ScanEntries(const std::string& folder, const std::string& relative,
                              std::vector<std::string>& open_folders) {
    std::vector<Entry> entries;
    // A top-level folder that cannot be read throws to the caller of ScanFolder; a subfolder that
    // cannot be read is noted in skipped_ and the scan goes on.
    if (relative.empty()) {
        entries = ReadEntries(folder);
    } else {
        try {
            entries = ReadEntries(folder);
        } catch (const Error& error) {
            skipped_.emplace_back(error.what());
            return;
        }
    }
    for (const Entry& entry : entries) {
        const std::string path = folder + "/" + entry.name;
        // Links use this walked path, through the names of any links on the way, not the real
        // path.
        const std::string entry_relative = relative + entry.name;
        if (LeadsOutside(path, open_folders, entry.is_folder)) {
            continue;
        }
        if (!entry.is_folder) {
            // open_folders.back() is the real path of the folder being listed, and that is what
            // page_folders_ records.
            AddPage(path, entry_relative, entry.name, open_folders.back());
            continue;
        }
        // The export folder and any folder holding an earlier export are not scanned, so generated
        // search pages don't become items.
        if (entry.name == kExportFolderName || HoldsEarlierExport(path)) {
            continue;
        }
        // open_folders stays the chain of real paths from the root down to the folder being read,
        // which LeadsOutside checks for loops.
        open_folders.push_back(RealPath(path));
        ScanEntries(path, entry_relative + "/", open_folders);
        open_folders.pop_back();
    }
}

void SiteScanner::AddPage(const std::string& path, const std::string& relative,
                          std::string_view name, const std::string& real_folder) {
    if (between_pages_) {
        between_pages_();
    }
    PageSummary summary;
    try {
        summary = reader_.ReadPage(path);
    } catch (const Error& error) {
        skipped_.emplace_back(error.what());
        return;
    }
    // A noindex page is dropped with no note in skipped_.
    if (summary.noindex) {
        return;
    }
    if (summary.caption.empty()) {
        summary.caption = EscapeHtmlText(CollapseWhitespace(Stem(name)));
    }
    pages_.push_back({PageLink(link_prefix_, relative), std::move(summary.caption)});
    page_paths_.push_back(path);
    // Only a repeat of the last folder is skipped; a folder whose pages come both before and after
    // a subfolder's pages is listed again.
    if (page_folders_.empty() || page_folders_.back() != real_folder) {
        page_folders_.push_back(real_folder);
    }
}

}  // namespace tolvane
