#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/fulltext/page_texts.h"
#include "core/site/page_text.h"

namespace tolvane {

// What a page's bytes are known by: their count and a 64-bit hash of them. Equal fingerprints
// are taken for equal bytes; the hash is std::hash's, so another standard library only makes the
// cache miss.
struct PageFingerprint {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const PageFingerprint&) const = default;
};
PageFingerprint FingerprintOf(std::string_view page);

// The texts of the pages a site's last build read, kept in a file of the user's cache folder, so
// that a rebuild parses only the pages whose bytes changed, and not a page more: a page is known
// by its path and its bytes, never by its time. One file per site folder, shared by the window's
// previews, its exports and the command line; it holds the pages of the last build only.
//
// The cache is only ever a faster way to the texts the pages give. Whatever is wrong with its
// file (missing, unreadable, cut short, damaged, written by a program that reads pages by other
// rules) makes it an empty cache, and nothing about it ever fails a build: a cache that cannot
// be written is a slower next build. It lies outside the site, so that it is never published,
// in a folder only its user may read (it may hold pages the site does not publish, read with
// --read-closed-pages).
//
// The new file has no name until it is saved (O_TMPFILE), so that a killed build leaves nothing.
// The file: a header naming the reading rules (kPageReadingDigest), the records one after the
// other, then a directory of them and its place; each record and the directory carry a hash of
// their bytes. Numbers are in this machine's byte order: the file never leaves it.
class PageTextCache {
  public:
    // The cache of the site in `site_folder` (an absolute path), kept in `cache_folder`'s
    // "page-texts/" (ProgramCacheFolder()): its former file, when there is one, is read.
    // Raises nothing: a cache that cannot be read or made is empty.
    PageTextCache(const std::string& cache_folder, const std::string& site_folder);
    ~PageTextCache();  // removes a new file that was not saved
    PageTextCache(const PageTextCache&) = delete;
    PageTextCache& operator=(const PageTextCache&) = delete;

    // The file that holds the site's cache.
    const std::string& FilePath() const { return file_path_; }
    // How many pages the former file holds.
    std::size_t FormerPageCount() const { return former_.size(); }

    // The text the former file holds for the page at `path` whose bytes have `fingerprint`;
    // nothing when it holds none, holds another page's, or its record is damaged. Thread-safe.
    std::optional<PageText> Find(const std::string& path, const PageFingerprint& fingerprint) const;
    // Keeps `text` as the page's for the next build. Thread-safe.
    void Keep(const std::string& path, const PageFingerprint& fingerprint, const PageText& text);
    // Find and Keep for a build, which the cache never fails: an exception (out of memory)
    // means the text is not found, or the cache gives up keeping.
    std::optional<PageText> FindOrNothing(const std::string& path,
                                          const PageFingerprint& fingerprint) const;
    void KeepIfItCan(const std::string& path, const PageFingerprint& fingerprint,
                     const PageText& text);
    // Replaces the former file with the pages kept since this cache was made. Raises nothing.
    void Save() noexcept;

  private:
    struct Record {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        PageFingerprint fingerprint;
    };
    void ReadFormerDirectory();
    void StartNewFile();
    void SaveFile();
    void Write(std::string_view bytes);
    void Abandon();

    std::string file_path_;
    int former_file_ = -1;
    std::unordered_map<std::string, Record> former_;
    std::mutex mutex_;   // over what follows: the new file, written by the reading threads
    int new_file_ = -1;  // without a name until Save
    std::uint64_t new_size_ = 0;
    std::vector<std::pair<std::string, Record>> kept_;
};

// The site's PageReader for each thread that reads pages (one reader serves one thread at a
// time). With a cache, a page whose bytes it holds is not parsed again, and every page read is
// kept in it.
PageTextReaderMaker SitePageReaders(PageTextCache* cache = nullptr);

}  // namespace tolvane
