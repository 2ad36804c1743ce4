#include "core/fulltext/text_index.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "core/files/error.h"
#include "core/files/folders.h"
#include "core/files/paths.h"
#include "core/files/text_file.h"
#include "core/site/text_encoding.h"
#include "core/text/ascii.h"
#include "core/text/encodings.h"
#include "core/text/word_folding.h"

namespace tolvane {
namespace {

constexpr int kFormat = 4;

// A JSON string of UTF-8 text; a byte that is no UTF-8 becomes U+FFFD, so every file is valid
// UTF-8. U+2028 and U+2029 are escaped too: older scripts end a line at them.
void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            const char32_t code = NextCodePoint(text, at);
            if (code == 0x2028 || code == 0x2029) {
                out += code == 0x2028 ? "\\u2028" : "\\u2029";
            } else {
                AppendUtf8(out, code);
            }
            continue;
        }
        ++at;
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
        } else if (byte < 0x20) {
            out += "\\u00";
            AppendHexByte(out, byte);
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    out.push_back('"');
}

// Whether `a` comes before `b` as JavaScript compares strings: by UTF-16 code units. UTF-8's
// byte order is that of the code points, which differs only where a character beyond U+FFFF
// (a surrogate pair, 0xD800...) meets one from U+E000 to U+FFFF.
bool BeforeInUtf16(std::string_view a, std::string_view b) {
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (mismatch.first == a.end() || mismatch.second == b.end()) {
        return a.size() < b.size();
    }
    // The bytes differ inside a character: compare the two characters from their lead bytes.
    std::size_t at_a = static_cast<std::size_t>(mismatch.first - a.begin());
    std::size_t at_b = static_cast<std::size_t>(mismatch.second - b.begin());
    while (at_a > 0 && IsUtf8ContinuationByte(a[at_a])) {
        --at_a;
        --at_b;
    }
    const auto unit = [](char32_t code) {
        return code >= 0x10000 ? 0xD800 + ((code - 0x10000) >> 10) : code;
    };
    const char32_t code_a = NextCodePoint(a, at_a);
    const char32_t code_b = NextCodePoint(b, at_b);
    return unit(code_a) != unit(code_b) ? unit(code_a) < unit(code_b) : code_a < code_b;
}

// The shortest start of `word` that comes after `before` (which comes before `word`): where
// the manifest cuts the word pieces, as short as it can be.
std::string_view ShortestStartAfter(std::string_view word, std::string_view before) {
    for (std::size_t end = 1; end < word.size(); ++end) {
        const bool character_ends = !IsUtf8ContinuationByte(word[end]);
        if (character_ends && BeforeInUtf16(before, word.substr(0, end))) {
            return word.substr(0, end);
        }
    }
    return word;
}

// The bytes of the characters that `a` and `b` start with alike. Words are UTF-8, where a
// character starts alike only if its whole sequence does.
std::size_t SharedStartBytes(std::string_view a, std::string_view b) {
    std::size_t bytes = 0;
    while (bytes < a.size() && bytes < b.size() && a[bytes] == b[bytes]) {
        ++bytes;
    }
    while (bytes > 0 && bytes < a.size() && IsUtf8ContinuationByte(a[bytes])) {
        --bytes;
    }
    return bytes;
}

// The packed numbers of a word's postings: seven bits a byte, lower first, the high bit set on
// every byte but the last.
void AppendVarint(std::string& out, std::uint32_t number) {
    while (number >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (number & 0x7F)));
        number >>= 7;
    }
    out.push_back(static_cast<char>(number));
}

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

// BM25's saturation of a word's count in a text against the text's length: 0 for none, near 1
// for a word that fills a short text. A long text needs more occurrences for the same value.
double Saturation(double count, double words, double typical_words) {
    constexpr double kSaturation = 1.2;    // BM25's k1
    constexpr double kLengthShare = 0.75;  // BM25's b
    if (count == 0) {
        return 0;
    }
    const double length = 1 - kLengthShare + kLengthShare * words / typical_words;
    return count / (count + kSaturation * length);
}

bool HasVisibleText(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return !IsHtmlWhitespace(c); });
}

// What a section's text counts for, by the share of it that is link text. Prose with a few
// links to other pages counts whole; a text that is mostly links (a generated index, a table
// of contents, a list of "see also" entries) only points at the pages that explain its words,
// and counts less the more it is links.
double ProseShare(double link_share) {
    constexpr double kMostlyLinks = 0.5;
    constexpr double kLeast = 0.1;
    if (link_share <= kMostlyLinks) {
        return 1;
    }
    return std::max(kLeast, (1 - link_share) / (1 - kMostlyLinks));
}

std::string NewBuildName() {
    std::random_device device;
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                           static_cast<std::uint64_t>(::getpid()));
    std::string name = "b";
    for (int i = 0; i < 6; ++i) {
        AppendHexByte(name, static_cast<unsigned char>(random() & 0xFF));
    }
    return name;
}

// What a reference entry's section link shows: its signature, or, when that is longer than a
// line of links holds ("json.loads(s, *, cls=None, object_hook=None, ...)"), its name with
// "(…)" for the parameters.
std::string TermLabel(std::string_view shown) {
    constexpr std::size_t kMostCharacters = 40;
    const std::size_t parameters = shown.find('(');
    if (Utf8CharacterCount(shown) <= kMostCharacters || parameters == std::string_view::npos ||
        parameters == 0) {
        return std::string(shown);
    }
    return std::string(shown.substr(0, parameters)) + "(\xE2\x80\xA6)";
}

std::vector<std::string> FoldedWords(std::string_view text) {
    std::vector<std::string> words;
    ForEachFoldedWord(text, [&words](std::string_view word) { words.emplace_back(word); });
    return words;
}

// Whether a defined term's id names it: it holds a word the term shows ("dict.get" for
// "get(key)"), where an id such as "id3" or "index-0" only marks the place.
bool IdNamesTerm(const std::vector<std::string>& id_words,
                 const std::vector<std::string>& shown_words) {
    return std::any_of(shown_words.begin(), shown_words.end(), [&](const std::string& word) {
        return std::find(id_words.begin(), id_words.end(), word) != id_words.end();
    });
}

}  // namespace

void AppendIndexNumber(std::string& out, std::uint32_t number) {
    int shift = 0;
    while (shift + 5 < 32 && (number >> (shift + 5)) != 0) {
        shift += 5;
    }
    for (; shift > 0; shift -= 5) {
        out.push_back(kIndexDigits[32 + ((number >> shift) & 31)]);
    }
    out.push_back(kIndexDigits[number & 31]);
}

TextIndexWriter::TextIndexWriter(std::string target_folder)
    : target_folder_(std::move(target_folder)),
      index_folder_(target_folder_ + std::string(kFolderName) + "/") {}

TextIndexWriter::~TextIndexWriter() {
    if (!committed_ && !build_name_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(index_folder_ + build_name_, ignored);
    }
}

namespace {

// Counts the words of one section as IndexPage keeps them: each once, in the order they first
// stand, with its counts; a word longer than kMaxWordBytes counts in the section's length only.
// Where each word of the section being counted stands in its words: one map for a page's
// sections, emptied for each (its buckets kept).
using WordPlaces = std::unordered_map<std::string, std::size_t, WordHash, std::equal_to<>>;

class SectionWordCounter {
  public:
    SectionWordCounter(IndexedPage::Section& section, WordPlaces& numbers)
        : section_(section), numbers_(numbers) {
        numbers_.clear();
    }
    void Count(std::string_view word, bool in_heading) {
        ++(in_heading ? section_.heading_words : section_.text_words);
        if (word.size() > TextIndexWriter::kMaxWordBytes) {
            return;
        }
        auto found = numbers_.find(word);
        if (found == numbers_.end()) {
            found = numbers_.emplace(std::string(word), section_.words.size()).first;
            section_.words.push_back({found->first, 0, 0});
        }
        IndexedPage::Word& counted = section_.words[found->second];
        ++(in_heading ? counted.heading_count : counted.text_count);
    }

  private:
    IndexedPage::Section& section_;
    WordPlaces& numbers_;
};

// The section `number` of a page (with the page's description for section 0) as the index
// takes it; nothing when it holds no word.
std::optional<IndexedPage::Section> IndexSection(int number, const PageSection& section,
                                                 std::string_view description, WordPlaces& places) {
    IndexedPage::Section indexed;
    indexed.number = number;
    SectionWordCounter counter(indexed, places);
    const std::vector<std::string> id =
        section.level == kLinkedTermLevel ? FoldedWords(section.id) : std::vector<std::string>();
    const std::vector<std::string> shown =
        id.empty() ? std::vector<std::string>() : FoldedWords(section.heading);
    if (IdNamesTerm(id, shown)) {
        // A reference entry's id is its full name ("dict.get" where it shows "get(key)"): the
        // name a reader searches for, and what the entry is about. What it shows is a signature
        // whose parameters ("stdin=None, input=None, ...") would make a long heading that is
        // about none of its words: they count as the entry's text.
        for (const std::string& word : id) {
            counter.Count(word, true);
        }
        for (const std::string& word : shown) {
            counter.Count(word, false);
        }
    } else {
        ForEachFoldedWord(section.heading,
                          [&](std::string_view word) { counter.Count(word, true); });
    }
    ForEachFoldedWord(section.text, [&](std::string_view word) { counter.Count(word, false); });
    ForEachFoldedWord(description, [&](std::string_view word) { counter.Count(word, false); });
    if (indexed.heading_words + indexed.text_words == 0) {
        return std::nullopt;  // nothing to find
    }
    indexed.link_share =
        section.text.empty() ? 0.0 : static_cast<double>(section.link_bytes) / section.text.size();
    AppendJsonString(indexed.text_values, section.level == kLinkedTermLevel
                                              ? TermLabel(section.heading)
                                              : section.heading);
    indexed.text_values.push_back(',');
    AppendJsonString(indexed.text_values, section.id);
    indexed.text_values.push_back(',');
    AppendJsonString(indexed.text_values,
                     Utf8Prefix(section.text, TextIndexWriter::kMaxSectionCharacters));
    indexed.has_visible_text = HasVisibleText(section.text);
    return indexed;
}

}  // namespace

IndexedPage IndexPage(const PageText& page) {
    IndexedPage indexed;
    indexed.lang = page.lang;
    WordPlaces places;
    const auto add = [&](int number, const PageSection& section, std::string_view description) {
        if (std::optional<IndexedPage::Section> found =
                IndexSection(number, section, description, places)) {
            indexed.sections.push_back(std::move(*found));
        }
    };
    if (page.sections.empty()) {
        // The description alone: searched as the text of a section 0 that shows nothing.
        if (!page.description.empty()) {
            add(0, PageSection{}, page.description);
        }
        return indexed;
    }
    for (std::size_t i = 0; i < page.sections.size(); ++i) {
        add(static_cast<int>(i), page.sections[i],
            i == 0 ? std::string_view(page.description) : std::string_view());
    }
    return indexed;
}

void TextIndexWriter::AddPage(int item, const PageText& page) {
    AddIndexedPage(item, IndexPage(page));
}

void TextIndexWriter::AddIndexedPage(int item, const IndexedPage& page) {
    ++page_count_;
    NoteLanguage(page.lang);
    for (const IndexedPage::Section& section : page.sections) {
        sections_.push_back(
            {item, section.number, section.heading_words, section.text_words, section.link_share});
        PostSection(static_cast<std::uint32_t>(sections_.size() - 1), section.words);
        AddText(item, section);
    }
}

void TextIndexWriter::NoteLanguage(const std::string& lang) {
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
        auto found = word_numbers_.find(std::string_view(counted.text));
        if (found == word_numbers_.end()) {
            found = word_numbers_.emplace(counted.text, words_.size()).first;
            words_.emplace_back().text = counted.text;
        }
        Word& word = words_[found->second];
        AppendVarint(word.packed_postings, section - word.last_section);
        AppendVarint(word.packed_postings, counted.text_count);
        AppendVarint(word.packed_postings, counted.heading_count);
        word.last_section = section;
        word.occurrences += counted.text_count + counted.heading_count;
    }
}

void TextIndexWriter::AddText(int item, const IndexedPage::Section& section) {
    std::string values = std::to_string(item) + "," + std::to_string(section.number) + ",";
    values += section.text_values;
    // A section without text (a title straight followed by a subheading, or section 0 holding
    // the description alone) shows its excerpt from the next text of its page: they share a
    // piece, so that its result loads one piece and always finds that text. A long run of
    // headings without text is cut all the same, so that no piece grows far past its size.
    const std::size_t size_after = text_piece_.size() + 1 + values.size();
    const bool joined_to_previous =
        item == item_without_text_ && size_after <= kMostJoinedTextPieceBytes;
    if (!text_piece_.empty() && !joined_to_previous && size_after > kTextPieceBytes) {
        WriteTextPiece();
    }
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
    if (text_pieces_ % kTextPiecesPerRoute == 0) {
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
    const std::string part = kind + std::to_string(number);
    std::string text = std::string(kFileStart) + part + "\", [";
    text += values;
    text += "]);\n";
    WriteNewFile(index_folder_ + BuildFolder() + "/" + part + ".js", text);
}

int TextIndexWriter::Weight(const Posting& posting, double average_text_words) const {
    // A word in the heading makes a section about it more than the same word in its text; both
    // saturate, and count less in a longer heading or text, so long sections do not win by
    // length. Together they span the weights 1 to 31.
    constexpr double kTextShare = 18;
    constexpr double kHeadingShare = 12;
    constexpr double kTypicalHeadingWords = 4;
    const SectionWords& section = sections_[posting.section];
    const double text = ProseShare(section.link_share) *
                        Saturation(posting.text_count, section.text_words, average_text_words);
    const double heading = std::min(
        1.0, 2 * Saturation(posting.heading_count, section.heading_words, kTypicalHeadingWords));
    const long weight = 1 + std::lround(kTextShare * text + kHeadingShare * heading);
    return static_cast<int>(std::clamp(weight, 1L, 31L));
}

void TextIndexWriter::WriteWordPieces() {
    double text_words = 0;
    for (const SectionWords& section : sections_) {
        text_words += section.text_words;
    }
    const double average =
        sections_.empty() ? 1.0 : std::max(1.0, text_words / static_cast<double>(sections_.size()));

    std::vector<const Word*> words;
    words.reserve(words_.size());
    for (const Word& word : words_) {
        words.push_back(&word);
    }
    std::sort(words.begin(), words.end(),
              [](const Word* a, const Word* b) { return BeforeInUtf16(a->text, b->text); });

    std::string piece;
    std::string values;
    const Word* last_written = nullptr;
    const auto write_piece = [this, &piece] {
        WritePiece('w', static_cast<int>(first_words_.size()) - 1, piece);
        piece.clear();
    };
    for (const Word* word : words) {
        values.clear();
        AppendJsonString(values, word->text);
        values += ",\"";
        AppendPostings(values, *word, average);
        values.push_back('"');
        if (!piece.empty() && piece.size() + 1 + values.size() > kPieceBytes) {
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
    write_piece();
}

void TextIndexWriter::AppendPostings(std::string& out, const Word& word,
                                     double average_text_words) const {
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
        if (Utf8CharacterCount(word.text) >= kCommonWordLetters) {
            counted.emplace_back(word.occurrences, &word.text);
        }
    }
    const std::size_t kept = std::min(counted.size(), kMaxCommonWords);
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

std::string FrontCodedWords(const std::vector<std::string>& words) {
    std::string text;
    std::string_view before;
    for (const std::string& word : words) {
        if (!text.empty()) {
            text.push_back(' ');
        }
        const std::size_t shared = SharedStartBytes(word, before);
        AppendIndexNumber(text, static_cast<std::uint32_t>(
                                    Utf8CharacterCount(std::string_view(word).substr(0, shared))));
        text.append(word, shared);
        before = word;
    }
    return text;
}

std::string TextIndexWriter::ManifestText() const {
    std::string text = std::string(kFileStart) +
                       "manifest\", {\"format\": " + std::to_string(kFormat) + ", \"build\": ";
    AppendJsonString(text, build_name_);
    text += ", \"lang\": ";
    AppendJsonString(text, lang_.value_or(""));
    text += ", \"pages\": " + std::to_string(page_count_) +
            ", \"sections\": " + std::to_string(sections_.size()) + ", \"words\": ";
    AppendJsonString(text, FrontCodedWords(first_words_));
    text += ", \"routes\": ";
    AppendJsonString(text, text_routing_);
    text += ", \"textsPerRoute\": " + std::to_string(kTextPiecesPerRoute);
    text += ", \"common\": ";
    AppendJsonString(text, CommonWords());
    text += "});\n";
    return text;
}

void TextIndexWriter::Finish() {
    if (page_count_ == 0) {
        return;
    }
    if (!text_piece_.empty()) {
        WriteTextPiece();
    }
    if (!route_piece_.empty()) {
        WriteRoutePiece();
    }
    WriteWordPieces();
    WriteNewFile(index_folder_ + BuildFolder() + "/" + std::string(kManifestName), ManifestText());
    // Everything is on the disk before engine.js names the build.
    SyncFileSystem(index_folder_ + BuildFolder());
}

void TextIndexWriter::RemoveFormerBuilds() {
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
        const bool real_folder =
            entry->symlink_status(ignored).type() == std::filesystem::file_type::directory;
        if ((real_folder && IsBuildName(name) && name != kept_build) ||
            (name == TextIndexWriter::kManifestName && !real_folder)) {
            std::filesystem::remove_all(entry->path(), ignored);
        }
    }
    if (kept_build.empty()) {
        // rmdir: only an empty folder goes.
        ::rmdir(WithoutTrailingSeparators(index_folder).c_str());
    }
}

bool IsBuildName(std::string_view name) {
    constexpr std::size_t kHexDigits = 12;
    return name.size() == 1 + kHexDigits && name[0] == 'b' &&
           std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace tolvane
