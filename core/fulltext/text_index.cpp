/*
 * Streams a site's pages into a browser-loadable full-text index split into many small script
 * files. Each section added gets an entry in sections_, its words' postings are appended to
 * per-word packed strings, and its text is appended to the open text piece, which is written out
 * as soon as the next section would overflow it. Each new text piece is listed in a routing piece,
 * and every text_pieces_per_route pieces the manifest's routing gains an entry for the next
 * routing piece. Finish flushes the open pieces, then sorts the words and writes the word pieces
 * and the manifest that names them, all inside the one build folder made on the first write.
 */
#include "core/fulltext/text_index.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/files/error.h"
#include "core/files/folders.h"
#include "core/files/paths.h"
#include "core/files/text_file.h"
#include "core/fulltext/index_format.h"
#include "core/fulltext/posting_weight.h"
#include "core/text/ascii.h"
#include "core/text/encodings.h"

namespace tolvane {
namespace {

// The packed numbers of a word's postings: seven bits a byte, lower first, the high bit set on
// every byte but the last.
void AppendVarint(std::string& out, std::uint32_t number) {
    // Example: 300 is 256 + 44, so the bytes are 0xAC (the low seven bits, 0x2C, with the high bit
    // set) and then 0x02; any number below 128 takes one byte.
    while (number >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (number & 0x7F)));
        number >>= 7;
    }
    out.push_back(static_cast<char>(number));
}

// Reads the number that starts at `at` and leaves `at` on the byte after it; it relies on bytes
// AppendVarint wrote, whose last byte has its high bit clear. Reading 0xAC 0x02 gives 0x2C | 2 <<
// 7 = 300.
std::uint32_t NextVarint(std::string_view packed, std::size_t& at) {
    std::uint32_t number = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(packed[at++]);
        number |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if (byte < 0x80) {
            return number;
        }
    }
}

}  // namespace

TextIndexWriter::TextIndexWriter(std::string target_folder, TextIndexLayout layout)
    : layout_(layout),
      target_folder_(std::move(target_folder)),
      index_folder_(target_folder_ + std::string(kFolderName) + "/") {}

TextIndexWriter::~TextIndexWriter() {
    // Only a folder that was made and never marked committed goes; after MarkCommitted it is the
    // folder engine.js names. Errors are ignored, as a throw from a destructor would end the
    // program.
    if (!committed_ && !build_name_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(index_folder_ + build_name_, ignored);
    }
}

void TextIndexWriter::AddPage(int item, const PageText& page) {
    AddIndexedPage(item, IndexPage(page));
}

// The section index given to PostSection grows by one with each section of each page, so every
// word's postings come in rising section order and their differences are never negative.
void TextIndexWriter::AddIndexedPage(int item, const IndexedPage& page) {
    ++page_count_;
    NoteLanguage(page.lang);
    pointer_pages_.Add(item, page);
    for (const IndexedPage::Section& section : page.sections) {
        sections_.push_back(
            {item, section.number, section.heading_words, section.text_words, section.link_share});
        PostSection(static_cast<std::uint32_t>(sections_.size() - 1), section.words);
        AddText(item, section);
    }
}

void TextIndexWriter::NoteLanguage(const std::string& lang) {
    // The first non-empty language is kept, lower-cased: "en" then "EN" keeps "en", but "en" then
    // "fr" gives "", which no later language can equal, so it stays "".
    if (lang.empty()) {
        return;
    }
    const std::string lower = AsciiLowerCase(lang);
    if (!lang_) {
        lang_ = lower;
    } else if (*lang_ != lower) {
        lang_ = "";
    }
}

void TextIndexWriter::PostSection(std::uint32_t section,
                                  const std::vector<IndexedPage::Word>& section_words) {
    for (const IndexedPage::Word& counted : section_words) {
        // Looked up by string_view, so a known word costs no string copy; a new word's number is
        // its index in words_.
        auto found = word_numbers_.find(std::string_view(counted.text));
        if (found == word_numbers_.end()) {
            found = word_numbers_.emplace(counted.text, words_.size()).first;
            words_.emplace_back().text = counted.text;
        }
        Word& word = words_[found->second];
        // The section is stored as a difference from the word's last one (from 0 for its first): a
        // word in sections 5, 9 and 10 packs 5, 4 and 1.
        AppendVarint(word.packed_postings, section - word.last_section);
        AppendVarint(word.packed_postings, counted.text_count);
        AppendVarint(word.packed_postings, counted.heading_count);
        word.last_section = section;
        word.occurrences += counted.text_count + counted.heading_count;
    }
}

void TextIndexWriter::AddText(int item, const IndexedPage::Section& section) {
    // One section's values in the piece: its item, its section number, then its own text values.
    std::string values = std::to_string(item) + "," + std::to_string(section.number) + ",";
    values += section.text_values;
    // A section without text (a title straight followed by a subheading, or section 0 holding
    // the description alone) shows its excerpt from the next text of its page: they share a
    // piece, so that its result loads one piece and always finds that text. A long run of
    // headings without text is cut all the same, so that no piece grows far past its size.
    const std::size_t size_after = text_piece_.size() + 1 + values.size();
    // Example with 24 KB pieces: a piece of 20,000 bytes and a section of 5,000 gives size_after
    // 25,001, which writes the piece out, unless the section before was a textless one of the same
    // item; then they stay together while size_after is at most 4 × 24,576 = 98,304.
    const bool joined_to_previous =
        item == item_without_text_ &&
        size_after <= TextIndexLayout::kMostJoinedTextPieces * layout_.text_piece_bytes;
    if (!text_piece_.empty() && !joined_to_previous && size_after > layout_.text_piece_bytes) {
        WriteTextPiece();
    }
    // Items count from 1, so 0 means the last section had text and nothing is to be joined to it.
    item_without_text_ = section.has_visible_text ? 0 : item;
    if (text_piece_.empty()) {
        RouteTextPiece(item, section.number);
    } else {
        text_piece_.push_back(',');
    }
    text_piece_ += values;
}

// Both routings hold, for each piece they find, its first item as a difference from the piece
// before (the first from 0), then its first section.
void TextIndexWriter::RouteTextPiece(int item, int number) {
    // text_pieces_ is the number the new piece will be written under: with 256 pieces a route,
    // pieces 0 to 255 are listed in r0, and piece 256 writes r0 and starts r1. Resetting
    // last_piece_item_ makes each routing piece's first item absolute.
    if (text_pieces_ % layout_.text_pieces_per_route == 0) {
        if (text_pieces_ > 0) {
            WriteRoutePiece();
        }
        AppendIndexNumber(text_routing_, static_cast<std::uint32_t>(item - last_route_item_));
        AppendIndexNumber(text_routing_, static_cast<std::uint32_t>(number));
        last_route_item_ = item;
        last_piece_item_ = 0;
    }
    AppendIndexNumber(route_piece_, static_cast<std::uint32_t>(item - last_piece_item_));
    AppendIndexNumber(route_piece_, static_cast<std::uint32_t>(number));
    last_piece_item_ = item;
}

void TextIndexWriter::WriteTextPiece() {
    WritePiece('t', text_pieces_++, text_piece_);
    text_piece_.clear();
}

void TextIndexWriter::WriteRoutePiece() {
    std::string value;
    AppendJsonString(value, route_piece_);
    WritePiece('r', route_pieces_++, value);
    route_piece_.clear();
}

const std::string& TextIndexWriter::BuildFolder() {
    if (build_name_.empty()) {
        const std::string index_folder = WithoutTrailingSeparators(index_folder_);
        // The index is the build's own: a linked folder could be anyone's.
        if (IsLink(index_folder)) {
            throw Error("Cannot write the full-text index into \"" + AbsolutePath(index_folder) +
                        "\": it is a link to another folder. Remove the link and build again");
        }
        MakeFolder(index_folder);
        // The name is drawn again until no folder has it, so a build never writes into another
        // build's folder.
        std::string name;
        do {
            name = NewBuildName();
        } while (FolderExists(index_folder_ + name));
        MakeFolder(index_folder_ + name);
        build_name_ = name;
    }
    return build_name_;
}

void TextIndexWriter::WritePiece(char kind, int number, std::string_view values) {
    // For kind 't' and number 3 the file is t3.js, holding kFileStart, then t3", [ the values ]);
    // so that loading the file hands its part name and values to that call.
    const std::string part = kind + std::to_string(number);
    std::string text = std::string(kFileStart) + part + "\", [";
    text += values;
    text += "]);\n";
    WriteNewFile(index_folder_ + BuildFolder() + "/" + part + ".js", text);
}

int TextIndexWriter::Weight(const Posting& posting, double average_text_words) const {
    const SectionWords& section = sections_[posting.section];
    return PostingWeight({posting.text_count, posting.heading_count, section.text_words,
                          section.heading_words, section.link_share},
                         average_text_words);
}

void TextIndexWriter::WriteWordPieces() {
    double text_words = 0;
    for (const SectionWords& section : sections_) {
        text_words += section.text_words;
    }
    // The mean text words per section, at least 1: sections of 0, 2 and 4 words give 2.0; sections
    // without any text give 1.0 rather than 0.
    const double average =
        sections_.empty() ? 1.0 : std::max(1.0, text_words / static_cast<double>(sections_.size()));

    std::vector<const Word*> words;
    words.reserve(words_.size());
    for (const Word& word : words_) {
        words.push_back(&word);
    }
    // Pointers are sorted so the words stay in place in words_; the order is that of UTF-16 code
    // units, and the cut words in first_words_ follow that same order.
    std::sort(words.begin(), words.end(),
              [](const Word* a, const Word* b) { return BeforeInUtf16(a->text, b->text); });

    std::string piece;
    std::string values;
    const Word* last_written = nullptr;
    const auto write_piece = [this, &piece] {
        // first_words_ gains its entry as a piece starts, so its size minus one is the number of
        // the piece being filled.
        WritePiece('w', static_cast<int>(first_words_.size()) - 1, piece);
        piece.clear();
    };
    for (const Word* word : words) {
        values.clear();
        AppendJsonString(values, word->text);
        values += ",\"";
        AppendPostings(values, *word, average);
        values.push_back('"');
        // A word's values never straddle two pieces: the piece is written first when they would
        // push it past word_piece_bytes, and a word too large alone gets a piece of its own.
        if (!piece.empty() && piece.size() + 1 + values.size() > layout_.word_piece_bytes) {
            write_piece();
        }
        if (piece.empty()) {
            first_words_.push_back(last_written == nullptr ? std::string()
                                                           : std::string(ShortestStartAfter(
                                                                 word->text, last_written->text)));
        } else {
            piece.push_back(',');
        }
        piece += values;
        last_written = word;
    }
    if (first_words_.empty()) {
        first_words_.emplace_back();  // one empty piece: the page finds every word missing
    }
    // The last piece is written even when empty, so every entry in first_words_ has its w piece.
    write_piece();
}

void TextIndexWriter::AppendPostings(std::string& out, const Word& word,
                                     double average_text_words) const {
    // Example: postings in item 3 section 0, item 3 section 2 and item 5 section 1 come out as
    // 3,0,w 0,2,w 2,1,w: the item as a step from the one before, the section as a step only within
    // the same item, then the weight.
    int previous_item = 0;
    int previous_section = 0;
    std::uint32_t section_index = 0;
    for (std::size_t at = 0; at < word.packed_postings.size();) {
        section_index += NextVarint(word.packed_postings, at);
        Posting posting{section_index, 0, 0};
        posting.text_count = NextVarint(word.packed_postings, at);
        posting.heading_count = NextVarint(word.packed_postings, at);
        const SectionWords& section = sections_[posting.section];
        const int item_step = section.item - previous_item;
        AppendIndexNumber(out, static_cast<std::uint32_t>(item_step));
        AppendIndexNumber(
            out, static_cast<std::uint32_t>(item_step != 0 ? section.section
                                                           : section.section - previous_section));
        AppendIndexNumber(out, static_cast<std::uint32_t>(Weight(posting, average_text_words)));
        previous_item = section.item;
        previous_section = section.section;
    }
}

std::string TextIndexWriter::CommonWords() const {
    std::vector<std::pair<std::uint64_t, const std::string*>> counted;
    for (const Word& word : words_) {
        // Length is counted in UTF-8 characters, not bytes, so a short word of accented letters is
        // not let in.
        if (Utf8CharacterCount(word.text) >= TextIndexLayout::kCommonWordLetters) {
            counted.emplace_back(word.occurrences, &word.text);
        }
    }
    // Only the first `kept` are ordered: most occurrences first, ties by text in byte order, so
    // equal counts give the same list each build.
    const std::size_t kept = std::min(counted.size(), layout_.most_common_words);
    std::partial_sort(counted.begin(), counted.begin() + static_cast<std::ptrdiff_t>(kept),
                      counted.end(), [](const auto& a, const auto& b) {
                          return a.first != b.first ? a.first > b.first : *a.second < *b.second;
                      });
    std::string common;
    for (std::size_t i = 0; i < kept; ++i) {
        if (i > 0) {
            common.push_back(' ');
        }
        common += *counted[i].second;
    }
    return common;
}

std::string TextIndexWriter::ManifestText() const {
    std::string text = std::string(kFileStart) +
                       "manifest\", {\"format\": " + std::to_string(kIndexFormat) + ", \"build\": ";
    AppendJsonString(text, build_name_);
    text += ", \"lang\": ";
    AppendJsonString(text, lang_.value_or(""));
    text += ", \"pages\": " + std::to_string(page_count_) +
            ", \"sections\": " + std::to_string(sections_.size()) + ", \"words\": ";
    AppendJsonString(text, FrontCodedWords(first_words_));
    text += ", \"routes\": ";
    AppendJsonString(text, text_routing_);
    text += ", \"textsPerRoute\": " + std::to_string(layout_.text_pieces_per_route);
    text += ", \"common\": ";
    AppendJsonString(text, CommonWords());
    // The items whose pages only point elsewhere, each as a difference from the one before.
    std::string pointers;
    int previous = 0;
    for (const int item : pointer_pages_.Items()) {
        AppendIndexNumber(pointers, static_cast<std::uint32_t>(item - previous));
        previous = item;
    }
    text += ", \"pointers\": ";
    AppendJsonString(text, pointers);
    text += "});\n";
    return text;
}

void TextIndexWriter::Finish() {
    // With no page nothing was written, so no build folder is made either.
    if (page_count_ == 0) {
        return;
    }
    if (!text_piece_.empty()) {
        WriteTextPiece();
    }
    if (!route_piece_.empty()) {
        WriteRoutePiece();
    }
    // Word pieces come after all text, as their weights need the average over every section; the
    // manifest comes after them, as it lists their first words.
    WriteWordPieces();
    WriteNewFile(index_folder_ + BuildFolder() + "/" + std::string(kManifestName), ManifestText());
    // Everything is on the disk before engine.js names the build.
    SyncFileSystem(index_folder_ + BuildFolder());
}

void TextIndexWriter::RemoveFormerBuilds() {
    // Committed first, so that the destructor keeps this build whatever the removal does.
    MarkCommitted();
    RemoveFormerIndexBuilds(target_folder_, build_name_);
}

void RemoveFormerIndexBuilds(const std::string& target_folder, std::string_view kept_build) {
    const std::string index_folder =
        target_folder + std::string(TextIndexWriter::kFolderName) + "/";
    if (IsLink(WithoutTrailingSeparators(index_folder))) {
        return;
    }
    // Former builds' folders, those of builds killed before engine.js named them, and the
    // manifest of the former layout. A folder that cannot be removed now is removed by a later
    // build; nothing else in the folder is touched.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(index_folder, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code ignored;
        // symlink_status does not follow links, so a link named like a build is not taken for a
        // folder and stays.
        const bool real_folder =
            entry->symlink_status(ignored).type() == std::filesystem::file_type::directory;
        if ((real_folder && IsBuildName(name) && name != kept_build) ||
            (name == TextIndexWriter::kManifestName && !real_folder)) {
            std::filesystem::remove_all(entry->path(), ignored);
        }
    }
    // With no build kept every build-named folder is gone, so the index folder may now be empty.
    if (kept_build.empty()) {
        // rmdir: only an empty folder goes.
        ::rmdir(WithoutTrailingSeparators(index_folder).c_str());
    }
}

}  // namespace tolvane
