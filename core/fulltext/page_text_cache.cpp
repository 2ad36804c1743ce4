/*
 * Keeps parsed page texts from one build to the next, in one file per site folder. The constructor
 * reads the former file's directory into former_ and opens an unnamed new file. Find reads one
 * record from the former file when asked. Keep appends records to the new file under mutex_. Save
 * writes the directory and footer, names the file and renames it over the former one. Any failure
 * gives an empty or abandoned cache rather than an error, and SitePageReaders wraps a PageReader
 * so that each page read looks in the cache first and is then kept.
 */
#include "core/fulltext/page_text_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "core/files/file_sink.h"
#include "core/files/folders.h"
#include "core/files/paths.h"
#include "core/fulltext/page_reading_digest.h"
#include "core/site/page_reader.h"
#include "core/text/ascii.h"

namespace tolvane {
namespace {

constexpr std::string_view kFolderName = "page-texts/";
constexpr std::string_view kMagic = "Tolvane page texts 1\n";
constexpr std::string_view kEndMark = "TPTend1\n";
// A section's record: its level, three texts' lengths and its link bytes, at least.
constexpr std::uint64_t kLeastSectionBytes = 5 * sizeof(std::uint64_t);
// The footer: the directory's offset, length and hash, then kEndMark.
constexpr std::uint64_t kFooterBytes = 3 * sizeof(std::uint64_t) + kEndMark.size();

// std::hash's value depends on the standard library; with another library the directory's hash
// check fails, so the former file reads as empty.
std::uint64_t HashOf(std::string_view bytes) {
    return std::hash<std::string_view>()(bytes);
}

std::string Header() {
    // The header holds kPageReadingDigest, so a file written under other reading rules fails the
    // header comparison and is ignored.
    return std::string(kMagic) + std::string(kPageReadingDigest) + "\n";
}

std::string CacheFileName(const std::string& site_folder) {
    std::uint64_t hash = HashOf(site_folder);
    std::string name;
    // Writes the hash's eight bytes most significant first, so the name is fixed for a given site
    // folder string.
    for (int shift = 56; shift >= 0; shift -= 8) {
        AppendHexByte(name, static_cast<unsigned char>(hash >> shift));
    }
    return name + ".cache";
}

// Bytes written in this machine's order.
class ByteWriter {
  public:
    // Appends the value's raw in-memory bytes, so the file reads back only on a machine of the
    // same byte order.
    void Number(std::uint64_t value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // A text is its size as a Number, then its bytes.
    void Text(std::string_view text) {
        Number(text.size());
        bytes_.append(text);
    }
    std::string& Bytes() { return bytes_; }

  private:
    std::string bytes_;
};

// ByteWriter's bytes read back; every read past the end fails, and so do all after it.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : rest_(bytes) {}
    bool Number(std::uint64_t& value) {
        if (!ok_ || rest_.size() < sizeof value) {
            // Clears ok_, so every later read fails too, even where bytes remain.
            return ok_ = false;
        }
        std::memcpy(&value, rest_.data(), sizeof value);
        rest_.remove_prefix(sizeof value);
        return true;
    }
    bool Text(std::string& text) {
        std::uint64_t size = 0;
        // The size is checked against what is left before copying, so a damaged length cannot make
        // substr read past the buffer.
        if (!Number(size) || rest_.size() < size) {
            return ok_ = false;
        }
        text.assign(rest_.substr(0, size));
        rest_.remove_prefix(size);
        return true;
    }
    // Needs both that no read failed and that nothing remains, so trailing bytes make a record or
    // directory unreadable.
    bool AtEnd() const { return ok_ && rest_.empty(); }
    std::size_t Left() const { return rest_.size(); }

  private:
    std::string_view rest_;
    bool ok_ = true;
};

// Body order: path, fingerprint, language, description, section count, each section's level,
// heading, id, text and link bytes, then refers_to; TextOfRecord reads the same order, so both
// must change together.
std::string RecordBytes(const std::string& path, const PageFingerprint& fingerprint,
                        const PageText& text) {
    ByteWriter out;
    out.Text(path);
    out.Number(fingerprint.size);
    out.Number(fingerprint.hash);
    out.Text(text.lang);
    out.Text(text.description);
    out.Number(text.sections.size());
    for (const PageSection& section : text.sections) {
        out.Number(static_cast<std::uint64_t>(section.level));
        out.Text(section.heading);
        out.Text(section.id);
        out.Text(section.text);
        out.Number(section.link_bytes);
    }
    out.Text(text.refers_to);
    return std::move(out.Bytes());
}

// The text of a record written for the page at `path` with `fingerprint`; nothing when the
// record is another page's or does not read back whole.
std::optional<PageText> TextOfRecord(std::string_view bytes, const std::string& path,
                                     const PageFingerprint& fingerprint) {
    ByteReader in(bytes);
    std::string recorded_path;
    PageFingerprint recorded;
    PageText text;
    std::uint64_t sections = 0;
    // Path and fingerprint are compared before any text is read, so a record for another page or
    // other bytes yields nothing.
    if (!in.Text(recorded_path) || !in.Number(recorded.size) || !in.Number(recorded.hash) ||
        recorded_path != path || recorded != fingerprint || !in.Text(text.lang) ||
        !in.Text(text.description) || !in.Number(sections) ||
        sections > in.Left() / kLeastSectionBytes || text.lang.size() > kMaxLanguageTagBytes) {
        return std::nullopt;
    }
    text.sections.resize(sections);
    for (PageSection& section : text.sections) {
        std::uint64_t level = 0;
        std::uint64_t link_bytes = 0;
        if (!in.Number(level) || !in.Text(section.heading) || !in.Text(section.id) ||
            !in.Text(section.text) || !in.Number(link_bytes) || level > kLinkedTermLevel ||
            section.id.size() > kMaxSectionIdBytes || link_bytes > section.text.size()) {
            return std::nullopt;
        }
        section.level = static_cast<int>(level);
        section.link_bytes = link_bytes;
    }
    if (!in.Text(text.refers_to) || text.refers_to.size() > kMaxReferenceBytes || !in.AtEnd()) {
        return std::nullopt;
    }
    return text;
}

// Reads exactly `count` bytes at `offset`; false for anything less.
bool ReadAt(int file, std::uint64_t offset, std::uint64_t count, std::string& bytes) {
    // The string is sized first so that pread writes straight into it.
    bytes.resize(count);
    std::uint64_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(file, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
        // pread returns 0 at end of file, so a file shorter than offset plus count gives false
        // instead of looping; EINTR is retried.
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

PageFingerprint FingerprintOf(std::string_view page) {
    // Two pages are taken as equal when both the size and the hash match.
    return {page.size(), HashOf(page)};
}

PageTextCache::PageTextCache(const std::string& cache_folder, const std::string& site_folder)
    : file_path_(cache_folder + std::string(kFolderName) + CacheFileName(site_folder)) {
    try {
        ReadFormerDirectory();
        StartNewFile();
    } catch (...) {
        former_.clear();  // out of memory, say: no cache, and no build fails for it
        Abandon();
    }
}

PageTextCache::~PageTextCache() {
    Abandon();
    if (former_file_ >= 0) {
        ::close(former_file_);
    }
}

void PageTextCache::ReadFormerDirectory() {
    // O_NOFOLLOW refuses a symbolic link at the cache path, and O_NONBLOCK keeps a FIFO there from
    // blocking the open; fstat then accepts only a regular file. The descriptor stays open for
    // Find.
    former_file_ = ::open(file_path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (former_file_ < 0 || ::fstat(former_file_, &info) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    const std::string header = Header();
    const auto file_size = static_cast<std::uint64_t>(info.st_size);
    std::string bytes;
    // The file must hold the header and the 32-byte footer (three numbers and the 8-byte end mark)
    // before either is read.
    if (file_size < header.size() + kFooterBytes ||
        !ReadAt(former_file_, 0, header.size(), bytes) || bytes != header ||
        !ReadAt(former_file_, file_size - kFooterBytes, kFooterBytes, bytes)) {
        return;
    }
    ByteReader footer(bytes);
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
    // The footer holds 32 bytes, so these three reads always succeed.
    footer.Number(offset);
    footer.Number(length);
    footer.Number(hash);
    // The directory must start after the header and end exactly where the footer starts; its hash
    // is then checked over the bytes read.
    if (bytes.substr(bytes.size() - kEndMark.size()) != kEndMark || offset < header.size() ||
        offset > file_size - kFooterBytes || length != file_size - kFooterBytes - offset ||
        !ReadAt(former_file_, offset, length, bytes) || HashOf(bytes) != hash) {
        return;
    }
    ByteReader directory(bytes);
    std::uint64_t count = 0;
    directory.Number(count);
    std::unordered_map<std::string, Record> records;
    // Stops early when the bytes run out; the count comparison below then rejects the directory.
    for (std::uint64_t i = 0; i < count && directory.Left() > 0; ++i) {
        std::string path;
        Record record;
        if (!directory.Text(path) || !directory.Number(record.offset) ||
            !directory.Number(record.length) || !directory.Number(record.fingerprint.size) ||
            !directory.Number(record.fingerprint.hash) || record.offset < header.size() ||
            record.offset > offset || record.length > offset - record.offset) {
            return;
        }
        records.emplace(std::move(path), record);
    }
    // emplace keeps the first of two equal paths, which lowers the size, so a duplicate rejects
    // the whole directory and former_ stays empty.
    if (directory.AtEnd() && records.size() == count) {
        former_ = std::move(records);
    }
}

std::optional<PageText> PageTextCache::Find(const std::string& path,
                                            const PageFingerprint& fingerprint) const {
    // Find reads only former_ and former_file_, which the constructor set, and pread takes no file
    // position, so it takes no lock.
    const auto found = former_.find(path);
    if (found == former_.end() || found->second.fingerprint != fingerprint) {
        return std::nullopt;
    }
    const Record& record = found->second;
    // A record is its bytes' hash, then its bytes.
    std::string bytes;
    // A record shorter than its 8-byte hash would make memcpy read past the bytes.
    if (record.length < sizeof(std::uint64_t) ||
        !ReadAt(former_file_, record.offset, record.length, bytes)) {
        return std::nullopt;
    }
    std::uint64_t hash = 0;
    std::memcpy(&hash, bytes.data(), sizeof hash);
    const std::string_view body = std::string_view(bytes).substr(sizeof hash);
    // The body is checked against its hash before it is parsed.
    if (HashOf(body) != hash) {
        return std::nullopt;
    }
    return TextOfRecord(body, path, fingerprint);
}

void PageTextCache::StartNewFile() {
    const std::string folder = TrimToFolder(file_path_);
    try {
        MakeFolderPath(folder, FolderAccess::kOwnerOnly);
    } catch (const Error&) {
        return;  // no cache for this build
    }
    // Without a name until it is saved, readable by its owner alone: a build that is killed
    // leaves nothing behind. A file system without such files has no cache.
    new_file_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (new_file_ >= 0) {
        // Write counts the header in new_size_, so the first record's offset is the header's size.
        Write(Header());
    }
}

void PageTextCache::Write(std::string_view bytes) {
    // On a failed write new_size_ stays put, and later Keeps and Saves do nothing.
    if (new_file_ >= 0 && !WriteAll(new_file_, bytes)) {
        Abandon();
        return;
    }
    new_size_ += bytes.size();
}

std::optional<PageText> PageTextCache::FindOrNothing(const std::string& path,
                                                     const PageFingerprint& fingerprint) const {
    try {
        // Catching everything turns bad_alloc from reading or parsing into a miss.
        return Find(path, fingerprint);
    } catch (...) {
        return std::nullopt;
    }
}

void PageTextCache::KeepIfItCan(const std::string& path, const PageFingerprint& fingerprint,
                                const PageText& text) {
    try {
        Keep(path, fingerprint, text);
    } catch (...) {
        // Keep may throw before taking its lock (in RecordBytes), so the lock is taken here; once
        // abandoned, no further page is kept and Save writes nothing.
        const std::lock_guard lock(mutex_);
        Abandon();
    }
}

void PageTextCache::Keep(const std::string& path, const PageFingerprint& fingerprint,
                         const PageText& text) {
    // The record is built outside the lock, so threads wait on each other only for the write.
    const std::string body = RecordBytes(path, fingerprint, text);
    ByteWriter record;
    record.Number(HashOf(body));
    record.Bytes() += body;
    const std::lock_guard lock(mutex_);
    if (new_file_ < 0) {
        return;
    }
    // The offset is new_size_ before the write, where these bytes start; both are taken under
    // mutex_, so records from different threads never interleave.
    kept_.emplace_back(path, Record{new_size_, record.Bytes().size(), fingerprint});
    Write(record.Bytes());
}

void PageTextCache::Save() noexcept {
    try {
        SaveFile();
    } catch (...) {
        Abandon();
    }
}

void PageTextCache::SaveFile() {
    const std::lock_guard lock(mutex_);
    if (new_file_ < 0) {
        return;
    }
    ByteWriter directory;
    // The same layout ReadFormerDirectory reads: the count, then each record's path, offset,
    // length and fingerprint.
    directory.Number(kept_.size());
    for (const auto& [path, record] : kept_) {
        directory.Text(path);
        directory.Number(record.offset);
        directory.Number(record.length);
        directory.Number(record.fingerprint.size);
        directory.Number(record.fingerprint.hash);
    }
    ByteWriter footer;
    // The directory starts at new_size_, right after the last record, which the reader's length
    // check expects.
    footer.Number(new_size_);
    footer.Number(directory.Bytes().size());
    footer.Number(HashOf(directory.Bytes()));
    footer.Bytes() += kEndMark;
    Write(directory.Bytes());
    Write(footer.Bytes());
    // A failed directory or footer write has abandoned the file, so nothing is named.
    if (new_file_ < 0) {
        return;
    }
    // Named under a name of its own, then put in the former file's place.
    const std::string named = file_path_ + "." + std::to_string(::getpid()) + ".new";
    ::unlink(named.c_str());
    const std::string descriptor = "/proc/self/fd/" + std::to_string(new_file_);
    // AT_EMPTY_PATH names the unnamed file directly; where that is refused, linking its
    // /proc/self/fd path with AT_SYMLINK_FOLLOW does the same.
    if (::linkat(new_file_, "", AT_FDCWD, named.c_str(), AT_EMPTY_PATH) != 0 &&
        ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        Abandon();
        return;
    }
    // rename replaces the former file in one step, so a reader finds either the old file or the
    // new one whole; on failure the named copy is removed.
    if (::rename(named.c_str(), file_path_.c_str()) != 0) {
        ::unlink(named.c_str());
    }
    Abandon();  // closes the descriptor
}

void PageTextCache::Abandon() {
    // new_file_ becomes -1 before the close, so a second Abandon does nothing and later Writes are
    // skipped.
    if (new_file_ >= 0) {
        ::close(std::exchange(new_file_, -1));
    }
}

PageTextReaderMaker SitePageReaders(PageTextCache* cache) {
    // Without a cache, each reading thread gets its own PageReader and parses every page.
    if (cache == nullptr) {
        return [] {
            return [reader = std::make_shared<PageReader>()](const PageToRead& page) {
                return reader->ReadText(page.path, page.identity);
            };
        };
    }
    return [cache] {
        // The outer lambda runs once per reading thread, giving each thread's reader its own
        // PageReader.
        return [cache, reader = std::make_shared<PageReader>()](const PageToRead& page) {
            // The bytes are fingerprinted before the lookup, so a changed page misses even at the
            // same path.
            const std::string_view bytes = reader->ReadPageBytes(page.path, page.identity);
            const PageFingerprint fingerprint = FingerprintOf(bytes);
            std::optional<PageText> text = cache->FindOrNothing(page.path, fingerprint);
            if (!text) {
                text = reader->TextOfPage(page.path, bytes);
            }
            // Hits are kept too, since the new file holds only this build's pages.
            cache->KeepIfItCan(page.path, fingerprint, *text);
            return std::move(*text);
        };
    };
}

}  // namespace tolvane
