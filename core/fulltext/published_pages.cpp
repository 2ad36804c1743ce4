#include "core/fulltext/published_pages.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "core/files/paths.h"
#include "core/site/page_summary.h"
#include "core/text/ascii.h"

namespace tolvane {
namespace {

// Whether an .htaccess text denies every visitor: Apache 2.4's "Require all denied" or 2.2's
// "Deny from all". Such a line anywhere counts, also inside a <Files> section that closes only
// some files: leaving out a page too many is the safe side.
bool DeniesEveryone(std::string_view htaccess) {
    std::size_t start = 0;
    while (start <= htaccess.size()) {
        const std::size_t end = std::min(htaccess.find('\n', start), htaccess.size());
        // Blanks made one and letter case set aside: "deny   From ALL" is "deny from all".
        const std::string line =
            AsciiLowerCase(CollapseWhitespace(htaccess.substr(start, end - start)));
        if (line == "require all denied" || line == "deny from all") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool OthersMay(const std::string& path, mode_t right) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & right) != 0;
}

}  // namespace

PublishedPages::PublishedPages(const std::string& site_folder)
    : shown_site_folder_(WithoutTrailingSeparators(AbsolutePath(site_folder))) {
    site_folder_ = RealPath(site_folder);
    if (!site_folder_.empty() && site_folder_.back() != '/') {
        site_folder_.push_back('/');
    }
}

std::optional<std::string> PublishedPages::WhyLeftOut(const std::string& real_path) {
    if (site_folder_.empty() || !real_path.starts_with(site_folder_)) {
        return "it lies outside the site folder \"" + shown_site_folder_ + "\"";
    }
    if (!OthersMay(real_path, S_IROTH)) {
        return std::string("no other user may read it");
    }
    // Each folder from the site's own down to the page's.
    for (std::size_t slash = site_folder_.size() - 1; slash != std::string::npos;
         slash = real_path.find('/', slash + 1)) {
        const std::string folder = real_path.substr(0, slash + 1);
        if (!OthersMay(folder, S_IXOTH)) {
            return std::string("no other user may read it");
        }
        if (ClosedByHtaccess(folder)) {
            return "an .htaccess file closes \"" + WithoutTrailingSeparators(folder) + "\"";
        }
    }
    return std::nullopt;
}

bool PublishedPages::ClosedByHtaccess(const std::string& folder) {
    const auto known = closed_folders_.find(folder);
    if (known != closed_folders_.end()) {
        return known->second;
    }
    bool closed = false;
    const std::string htaccess = folder + ".htaccess";
    if (FileExists(htaccess)) {
        try {
            closed = DeniesEveryone(ReadFileBytes(htaccess).View());
        } catch (const Error&) {
            closed = true;  // unreadable rules: the folder may well be closed
        }
    }
    closed_folders_.emplace(folder, closed);
    return closed;
}

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace tolvane
