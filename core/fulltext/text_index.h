#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/fulltext/indexed_page.h"
#include "core/fulltext/pointer_pages.h"
#include "core/site/page_text.h"

namespace tolvane {

// The sizes of the index's pieces, which weigh the number of files a site gets (many hosts
// upload a site file by file, some limit the count) against the bytes a query loads. On the
// Python docs (530 pages), the defaults give 1.05 files a page, and a first query with its ten
// excerpts loads 164 KB gzipped (Pagefind's: 457 KB); pieces of 16 and 2 KB gave 9.4 files a
// page and 72 KB. On 10,000 generated pages, 1.33 files a page. The tests make them tiny, to
// spread a few pages over many pieces.
struct TextIndexLayout {
    // Word pieces are cut after about this many bytes.
    std::size_t word_piece_bytes = 32 * 1024;
    // Text pieces after about this many: a result loads one for its excerpt. A section never
    // spans two text pieces, and a section without text shares its piece with the next section
    // of its page, up to kMostJoinedTextPieces times this size (then a result of one of them
    // shows no excerpt rather than load a huge piece).
    std::size_t text_piece_bytes = 24 * 1024;
    static constexpr std::size_t kMostJoinedTextPieces = 4;
    // The text pieces that one routing piece finds: the manifest routes only to routing pieces,
    // so that it stays small however many text pieces a large site has.
    int text_pieces_per_route = 256;
    // The common words in the manifest, which the page offers where a word has a slip: up to
    // this many, of at least kCommonWordLetters letters.
    std::size_t most_common_words = 1000;
    static constexpr std::size_t kCommonWordLetters = 4;
};

// The full-text index of the pages the items link to, written into the folder "tolvane-index/"
// beside the three files, as docs/full-text-index.md lays it out: word pieces, text pieces and
// the manifest that names them, all in a folder new to this build, "b" + 12 hex digits, which
// engine.js names.
//
// Pages are added one at a time, in item order, and their text goes out to the text pieces as
// it comes: only the words' postings and one piece of text are held, never the pages. Finish
// writes the rest and puts it all on the disk; the build then writes engine.js naming
// BuildName(), and only after that calls MarkCommitted and removes the former builds
// (RemoveFormerBuilds, or RemoveFormerIndexBuilds later). So a build that fails or is killed
// at any moment leaves the former engine.js with its former index whole, or the new with the
// new. An unfinished or uncommitted build's folder is removed when the writer is destroyed, or
// by the next build.
//
// Errors: the file and folder errors of core/files ("Cannot create file ...", "Stream write
// error" naming the file in its detailed text, the folder errors), raised by AddPage and
// Finish; "Cannot write the full-text index into ...: it is a link to another folder".
class TextIndexWriter {
  public:
    static constexpr std::string_view kFolderName = "tolvane-index";
    // In the build's folder: what the page reads first.
    static constexpr std::string_view kManifestName = "manifest.js";
    // How every file of the index begins. The byte-order mark makes browsers read the file as
    // UTF-8 whatever the encoding of the page that loads it (from file://, a page without a
    // declared charset is read as Windows-1252, and so would its scripts be).
    static constexpr std::string_view kFileStart = "\xEF\xBB\xBFtolvaneIndexPart(\"";

    // `target_folder` is the folder of the three files, ending with a separator. Nothing is
    // written before the first piece is full or Finish is called.
    explicit TextIndexWriter(std::string target_folder, TextIndexLayout layout = TextIndexLayout());
    ~TextIndexWriter();
    TextIndexWriter(const TextIndexWriter&) = delete;
    TextIndexWriter& operator=(const TextIndexWriter&) = delete;

    // Adds the text of the page of item `item` (from 1; larger than the item of the page added
    // before).
    void AddPage(int item, const PageText& page);
    // The same for a page IndexPage made.
    void AddIndexedPage(int item, const IndexedPage& page);
    int PageCount() const { return page_count_; }

    // Writes the last pieces and the manifest into the build's folder, and puts everything on
    // the disk. With no page added, writes nothing.
    void Finish();
    // The build's folder in tolvane-index/, which engine.js is to name; "" when no page was
    // added (the page then searches its captions alone).
    const std::string& BuildName() const { return build_name_; }
    // Called once engine.js is written: the build stays when the writer is destroyed.
    void MarkCommitted() { committed_ = true; }
    // MarkCommitted, then RemoveFormerIndexBuilds of every build but this one.
    void RemoveFormerBuilds();

  private:
    // How often a word occurs in one section, and which section that is.
    struct Posting {
        std::uint32_t section;  // index into sections_
        std::uint32_t text_count;
        std::uint32_t heading_count;
    };
    // A word and the sections holding it. Its postings are kept packed (Posting's numbers as
    // variable-length bytes, the section as a difference from the one before), a few bytes
    // each: a large site's postings are the most of what the writer holds.
    struct Word {
        std::string text;
        std::string packed_postings;
        std::uint32_t last_section = 0;
        std::uint64_t occurrences = 0;
    };
    struct SectionWords {
        int item;
        int section;
        std::uint32_t heading_words;
        std::uint32_t text_words;
        double link_share;  // of the text's bytes, those inside links
    };

    // The postings of the section just added (sections_[section]), appended to its words'.
    void PostSection(std::uint32_t section, const std::vector<IndexedPage::Word>& section_words);
    void AddText(int item, const IndexedPage::Section& section);
    void NoteLanguage(const std::string& lang);
    // Notes in the routing where a text piece starting with section `number` of `item` begins.
    void RouteTextPiece(int item, int number);
    void WriteTextPiece();
    void WriteRoutePiece();
    void WriteWordPieces();
    // A word's postings as the index's numbers.
    void AppendPostings(std::string& out, const Word& word, double average_text_words) const;
    std::string ManifestText() const;
    std::string CommonWords() const;
    int Weight(const Posting& posting, double average_text_words) const;
    // The new build's folder, made on first use.
    const std::string& BuildFolder();
    void WritePiece(char kind, int number, std::string_view values);

    const TextIndexLayout layout_;
    std::string target_folder_;
    std::string index_folder_;
    std::string build_name_;
    bool committed_ = false;  // engine.js names this build
    int page_count_ = 0;
    std::optional<std::string> lang_;  // the one language so far; "" once two disagree
    std::unordered_map<std::string, std::uint32_t, WordHash, std::equal_to<>> word_numbers_;
    std::vector<Word> words_;
    std::vector<SectionWords> sections_;
    // The text piece being filled: its values and number.
    std::string text_piece_;
    int text_pieces_ = 0;
    int item_without_text_ = 0;  // the item of the last section added when it had no text
    // The routing piece being filled, of the text pieces so far, and the manifest's routing to
    // the routing pieces; each with the first item of its last piece.
    std::string route_piece_;
    int last_piece_item_ = 0;
    int route_pieces_ = 0;
    std::string text_routing_;
    int last_route_item_ = 0;
    // Where the manifest cuts the word pieces: for each, the shortest start of its first word
    // that comes after the last word of the piece before ("" for the first piece).
    std::vector<std::string> first_words_;
    PointerPages pointer_pages_;
};

// Removes from the index of `target_folder` (ending with a separator) the folders of builds
// other than `kept_build` (only folders named as a build names them, never a link) and the
// manifest of the former layout; and, when `kept_build` is "" (a build that read no page), the
// index folder if that leaves it empty. Errors are ignored: what cannot be removed now is removed
// by a later build.
void RemoveFormerIndexBuilds(const std::string& target_folder, std::string_view kept_build);

}  // namespace tolvane
