#include "core/fulltext/local_pages.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "core/files/paths.h"
#include "core/items/item_list.h"
#include "core/site/site_scan.h"
#include "core/text/ascii.h"

namespace tolvane {
namespace {

// Whether the link begins with a scheme ("https:", "mailto:", "file:"): an ASCII letter, then
// ASCII letters, digits, "+", "-" and ".", then ":". Looks at the scheme's bytes alone, so that a
// long list's "https://..." links cost a few bytes each; ASCII only, as in a URL, whatever the
// locale.
bool HasScheme(std::string_view link) {
    if (link.empty() || !IsAsciiLetter(link[0])) {
        return false;
    }
    for (std::size_t i = 1; i < link.size(); ++i) {
        const char c = link[i];
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') {
            return c == ':';
        }
    }
    return false;
}

// True for a link that names no page by its first bytes alone: none, an absolute path, or a
// scheme other than "file:". The commonest links of a long list ("https://...") are told so.
bool NamesNoPageAtOnce(std::string_view link) {
    return link.empty() || link[0] == '/' || link[0] == '\\' ||
           (HasScheme(link) && !StartsWithNoCase(link, "file:"));
}

// `path` with each %XX escape replaced by its byte; a "%" not followed by two hex digits stays.
std::string PercentDecoded(std::string_view path) {
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && HexDigitValue(path[i + 1]) >= 0 &&
            HexDigitValue(path[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(HexDigitValue(path[i + 1]) * 16 + HexDigitValue(path[i + 2])));
            i += 2;
        } else {
            decoded.push_back(path[i]);
        }
    }
    return decoded;
}

// The file path a link's address part names: from the folder for a relative path, the path of
// a "file:" address; "" for any other link.
std::string AddressedPath(std::string_view address, const std::string& link_folder) {
    constexpr std::string_view kFileScheme = "file:";
    if (!HasScheme(address)) {
        if (address.empty() || address[0] == '/' || address[0] == '\\') {
            return {};
        }
        return link_folder + PercentDecoded(address);
    }
    if (!StartsWithNoCase(address, kFileScheme)) {
        return {};
    }
    std::string_view rest = address.substr(kFileScheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        if (StartsWithNoCase(rest, "localhost/")) {
            rest.remove_prefix(std::string_view("localhost").size());
        }
    }
    return rest.starts_with('/') ? PercentDecoded(rest) : std::string();
}

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The link's address: typed as the list keeps it ("&#61;" is "="), "?query" and "#fragment" off.
std::string AddressOf(std::string_view link) {
    std::string typed = ItemList::TypedLink(link);
    typed.resize(std::min(typed.size(), typed.find_first_of("?#")));
    return typed;
}

}  // namespace

bool IsRelativePathLink(std::string_view link) {
    return !link.empty() && link[0] != '/' && link[0] != '\\' && link[0] != '#' && link[0] != '?' &&
           !HasScheme(link);
}

std::string LinkFileName(std::string_view link) {
    const std::string address = AddressOf(link);
    return PercentDecoded(std::string_view(address).substr(address.rfind('/') + 1));
}

namespace {

// The path a link names as a web page's file, by its text alone ("." and ".." taken away as a
// browser does from an address: the folder the links are counted from may not exist yet,
// "Tolvane Project" before the first export, and the system would not go through it); nothing
// for a link that names no web page's file.
std::optional<std::string> PagePathOfLink(std::string_view link, const std::string& link_folder) {
    if (NamesNoPageAtOnce(link)) {
        return std::nullopt;
    }
    const std::string address = AddressOf(link);
    const std::string path =
        std::filesystem::path(AddressedPath(address, link_folder)).lexically_normal().string();
    // A "%00" would cut the path short where the system reads it.
    if (path.empty() || path.back() == '/' || path.find('\0') != std::string::npos ||
        !IsWebPageName(path)) {
        return std::nullopt;
    }
    return path;
}

// The real path of the regular file at `path`, or nothing.
std::optional<std::string> PageFileAt(const std::string& path) {
    if (!IsRegularFile(path)) {
        return std::nullopt;
    }
    std::string real = RealPath(path);
    return real.empty() ? std::nullopt : std::optional<std::string>(std::move(real));
}

}  // namespace

std::optional<std::string> LocalPagePath(std::string_view link, const std::string& link_folder) {
    const std::optional<std::string> path = PagePathOfLink(link, link_folder);
    return path ? PageFileAt(*path) : std::nullopt;
}

std::optional<std::string> LocalPageFinder::PagePath(std::string_view link,
                                                     const std::string& link_folder) {
    if (NamesNoPageAtOnce(link)) {
        return std::nullopt;
    }
    // A bare file name, the other commonest link of a long list, is looked up without any path
    // work.
    // (Byte loops: find_first_of asks memchr of its set for every byte.)
    const auto address_end =
        std::find_if(link.begin(), link.end(), [](char c) { return c == '?' || c == '#'; });
    const std::string_view address(link.begin(), address_end);
    const bool bare = std::none_of(address.begin(), address.end(), [](char c) {
        return c == '/' || c == '\\' || c == '%' || c == '&' || c == ':';
    });
    if (!address.empty() && bare) {
        const std::string& folder = NormalFolder(link_folder);
        const std::string name(address);
        if (!IsWebPageName(name) || !NamesIn(folder).contains(name)) {
            return std::nullopt;
        }
        return PageFileAt(folder + name);
    }
    const std::optional<std::string> path = PagePathOfLink(link, link_folder);
    if (!path) {
        return std::nullopt;
    }
    const std::size_t slash = path->rfind('/');
    const std::string folder = path->substr(0, slash + 1);
    if (!NamesIn(folder).contains(path->substr(slash + 1))) {
        return std::nullopt;
    }
    return PageFileAt(*path);
}

const std::string& LocalPageFinder::NormalFolder(const std::string& link_folder) {
    if (link_folder != link_folder_) {
        link_folder_ = link_folder;
        normal_folder_ = std::filesystem::path(link_folder).lexically_normal().string();
        if (!normal_folder_.empty() && normal_folder_.back() != '/') {
            normal_folder_.push_back('/');
        }
    }
    return normal_folder_;
}

const std::unordered_set<std::string>& LocalPageFinder::NamesIn(const std::string& folder) {
    const auto known = folders_.find(folder);
    if (known != folders_.end()) {
        return known->second;
    }
    std::unordered_set<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        names.insert(entry->path().filename().string());
    }
    return folders_.emplace(folder, std::move(names)).first->second;
}

}  // namespace tolvane
