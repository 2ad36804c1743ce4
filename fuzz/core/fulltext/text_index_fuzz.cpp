// Writes the full-text index of fuzzed pages, whose languages, headings, ids and texts may hold
// any bytes (no UTF-8, NUL, quotes, backslashes, U+2028, long runs), and reads every file back.
// The build's folder must hold the manifest and the pieces w<n>, t<n> and r<n> numbered from 0,
// nothing else, and be the only one left in tolvane-index/; every file is one call
// tolvaneIndexPart("<its name>", <JSON>); after the byte-order mark, its JSON strict and in
// UTF-8. The manifest names the build and counts the pages and the sections. The text pieces hold
// exactly the sections with a word, in order, each's heading, id and text as given (a byte that
// is no UTF-8 as U+FFFD, a defined term's long signature as its name, the text cut after
// kMaxSectionCharacters characters), cut by the writer's size rules. The words are sorted as
// JavaScript compares strings, each with a posting for each section that holds it and for no
// other; the manifest's words, routes and common words find and name them.
//
// The input: pages apart by 0x1D, a page's records apart by 0x1E, a record's fields apart by
// 0x1F; 0x1B takes the byte after it as it is, and 0x1C followed by a byte n repeats the field
// so far n + 1 times more. A page's first record is its lang, description and item step (in
// decimal); each other record is a section: its level (the first byte, modulo 8) and heading,
// its id, its text and its link bytes (in decimal).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/fulltext/index_format.h"
#include "core/fulltext/text_index.h"
#include "core/site/page_text.h"
#include "core/site/text_encoding.h"
#include "core/text/ascii.h"
#include "core/text/word_folding.h"
#include "fuzz/fuzz_rules.h"
#include "tests/support/fault_env.h"
#include "tests/support/index_numbers.h"

namespace {

using tolvane::PageSection;
using tolvane::PageText;
using tolvane::TextIndexLayout;
using tolvane::TextIndexWriter;
using tolvane::fuzz::BeforeInUtf16;
using tolvane::fuzz::CodePointsOf;
using tolvane::fuzz::JsonValue;
using tolvane::fuzz::Require;
using tolvane::fuzz::WithInvalidUtf8Replaced;
using tolvane::testing::ReadFirstWords;
using tolvane::testing::ReadIndexNumbers;
using Place = std::pair<std::uint32_t, std::uint32_t>;  // an item and a section of it

constexpr std::size_t kMostInputBytes = 64 * 1024;
// A field grows by repeats up to this, past what a text keeps, and all fields together up to
// the second, so that a run stays fast.
constexpr std::size_t kMostFieldBytes = 96 * 1024;
constexpr std::size_t kMostPagesBytes = 128 * 1024;
constexpr char kAsItIs = '\x1B';
constexpr char kRepeat = '\x1C';
constexpr char kPagesApart = '\x1D';
constexpr char kRecordsApart = '\x1E';
constexpr char kFieldsApart = '\x1F';
// Items from 1 up: large ones take several digits in the index's numbers.
constexpr std::uint32_t kMostItem = 1U << 30;
constexpr std::size_t kMostItemStep = 1'000'000;

struct FuzzedPage {
    int item = 0;
    PageText text;
};

using Record = std::vector<std::string>;

std::vector<std::vector<Record>> SplitInput(std::string_view input) {
    std::vector<std::vector<Record>> pages;
    if (input.empty()) {
        return pages;
    }
    pages.emplace_back(1, Record(1));
    std::size_t total = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        char c = input[i];
        if (c == kPagesApart) {
            pages.emplace_back(1, Record(1));
        } else if (c == kRecordsApart) {
            pages.back().emplace_back(1);
        } else if (c == kFieldsApart) {
            pages.back().back().emplace_back();
        } else if (c == kRepeat && i + 1 < input.size()) {
            std::string& field = pages.back().back().back();
            const std::string run = field;
            for (int times = static_cast<unsigned char>(input[++i]) + 1;
                 times > 0 && field.size() + run.size() <= kMostFieldBytes &&
                 total + run.size() <= kMostPagesBytes;
                 --times) {
                field += run;
                total += run.size();
            }
        } else {
            if (c == kAsItIs && i + 1 < input.size()) {
                c = input[++i];
            }
            std::string& field = pages.back().back().back();
            if (field.size() < kMostFieldBytes && total < kMostPagesBytes) {
                field += c;
                ++total;
            }
        }
    }
    return pages;
}

std::string FieldOf(const Record& record, std::size_t number, std::size_t most_bytes) {
    return number < record.size() ? record[number].substr(0, most_bytes) : std::string();
}

std::size_t DecimalOf(const Record& record, std::size_t number, std::size_t most) {
    std::size_t decimal = 0;
    for (const char c : FieldOf(record, number, kMostFieldBytes)) {
        if (c >= '0' && c <= '9') {
            decimal = std::min(most, decimal * 10 + static_cast<std::size_t>(c - '0'));
        }
    }
    return decimal;
}

// The pages, within the bounds that the page reader keeps (core/site/page_text.h), which the
// writer relies on; their bytes are any. A character takes at most 4 bytes.
std::vector<FuzzedPage> ReadPages(std::string_view input) {
    std::vector<FuzzedPage> pages;
    std::uint32_t item = 0;
    for (const std::vector<Record>& records : SplitInput(input)) {
        const Record& head = records.front();
        const auto step =
            static_cast<std::uint32_t>(std::max<std::size_t>(1, DecimalOf(head, 2, kMostItemStep)));
        if (item == kMostItem) {
            break;  // items only grow
        }
        item = std::min(kMostItem, item + step);
        FuzzedPage& page = pages.emplace_back();
        page.item = static_cast<int>(item);
        page.text.lang = FieldOf(head, 0, tolvane::kMaxLanguageTagBytes);
        page.text.description = FieldOf(head, 1, 4 * (tolvane::kMaxDescriptionCharacters + 1));
        for (std::size_t r = 1; r < records.size(); ++r) {
            const Record& record = records[r];
            PageSection& section = page.text.sections.emplace_back();
            const std::string heading =
                FieldOf(record, 0, 1 + 4 * (tolvane::kMaxHeadingCharacters + 1));
            if (!heading.empty()) {
                section.level = static_cast<unsigned char>(heading.front()) % 8;
                section.heading = heading.substr(1);
            }
            section.id = FieldOf(record, 1, tolvane::kMaxSectionIdBytes);
            section.text = FieldOf(record, 2, kMostFieldBytes);
            section.link_bytes = DecimalOf(record, 3, section.text.size());
        }
    }
    return pages;
}

// The words the index keeps of a text.
std::vector<std::string> SearchWords(std::string_view text) {
    std::vector<std::string> words;
    tolvane::ForEachSearchWord(text, [&words](std::string_view word) { words.emplace_back(word); });
    return words;
}

// A section that the index holds: one with a word in its heading, text or (section 0) the
// page's description, or, for a page without sections, the description alone.
struct IndexedSection {
    Place place;
    const PageSection* section;  // nullptr for the description alone
    bool has_text;               // any but whitespace, else it shares its piece with the next
};

// An indexed word's sections, and how often the pages hold it.
struct WordUse {
    std::vector<Place> places;
    std::uint64_t occurrences = 0;
};

// What the index of the pages holds. The words are the program's own (core/text/word_folding.h,
// tested on its own): the writer indexes them as they come.
struct Expected {
    std::vector<IndexedSection> sections;
    std::unordered_map<std::string, WordUse> words;  // the words of at most kMaxIndexedWordBytes
    std::string lang;                                // as the manifest has it
};

// The words of a section: of its heading, text and the page's `description`, and of a defined
// term's id when that holds a word its heading shows (the writer counts them as the term's
// heading, and the shown words as its text).
std::vector<std::string> SectionWords(const PageSection& section, std::string_view description) {
    std::vector<std::string> words = SearchWords(section.heading);
    if (section.level == tolvane::kLinkedTermLevel) {
        const std::vector<std::string> id = SearchWords(section.id);
        const bool names_term = std::any_of(id.begin(), id.end(), [&](const std::string& word) {
            return std::find(words.begin(), words.end(), word) != words.end();
        });
        if (names_term) {
            words.insert(words.end(), id.begin(), id.end());
        }
    }
    for (const std::string_view text : {std::string_view(section.text), description}) {
        for (std::string& word : SearchWords(text)) {
            words.push_back(std::move(word));
        }
    }
    return words;
}

Expected ExpectedIndex(const std::vector<FuzzedPage>& pages) {
    static const PageSection kNoSection;
    Expected expected;
    std::optional<std::string> lang;
    const auto add = [&expected](Place place, const PageSection* section,
                                 std::string_view description) {
        const std::vector<std::string> words =
            SectionWords(section == nullptr ? kNoSection : *section, description);
        if (words.empty()) {
            return;
        }
        const bool has_text =
            section != nullptr && std::any_of(section->text.begin(), section->text.end(),
                                              [](char c) { return !tolvane::IsHtmlWhitespace(c); });
        expected.sections.push_back({place, section, has_text});
        for (const std::string& word : words) {
            if (word.size() > tolvane::kMaxIndexedWordBytes) {
                continue;
            }
            WordUse& use = expected.words[word];
            if (use.places.empty() || use.places.back() != place) {
                use.places.push_back(place);
            }
            ++use.occurrences;
        }
    };
    for (const FuzzedPage& page : pages) {
        const auto item = static_cast<std::uint32_t>(page.item);
        if (!page.text.lang.empty()) {
            const std::string lower = tolvane::AsciiLowerCase(page.text.lang);
            lang = !lang || *lang == lower ? lower : "";
        }
        if (page.text.sections.empty()) {
            add({item, 0}, nullptr, page.text.description);
        }
        for (std::size_t i = 0; i < page.text.sections.size(); ++i) {
            add({item, static_cast<std::uint32_t>(i)}, &page.text.sections[i],
                i == 0 ? std::string_view(page.text.description) : std::string_view());
        }
    }
    expected.lang = WithInvalidUtf8Replaced(lang.value_or(""));
    return expected;
}

// ---- Reading the index back.

// The value of the file `text` of part `part`: exactly one call, and nothing after it.
JsonValue ReadIndexFile(std::string_view text, std::string_view part) {
    const std::string start = std::string(TextIndexWriter::kFileStart) + std::string(part) + "\", ";
    Require(text.starts_with(start), "a file starts with the mark and a call naming its part");
    std::size_t at = start.size();
    std::optional<JsonValue> value = tolvane::fuzz::ReadJsonValue(text, at);
    Require(value.has_value(), "a file's value is strict JSON in UTF-8");
    Require(text.substr(at) == ");\n", "a file ends with its call");
    return *std::move(value);
}

// The number of a piece's part name after its kind, as the writer names pieces (no leading 0).
std::optional<std::uint32_t> PieceNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == '0') ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(std::stoul(std::string(digits)));
}

struct Build {
    JsonValue manifest;
    std::vector<JsonValue> words;
    std::vector<JsonValue> texts;
    std::vector<JsonValue> routes;
};

std::vector<JsonValue> Numbered(std::map<std::uint32_t, JsonValue>& pieces) {
    Require(pieces.empty() || pieces.rbegin()->first == pieces.size() - 1,
            "the pieces of a kind are numbered from 0 without a gap");
    std::vector<JsonValue> numbered;
    for (auto& [number, value] : pieces) {
        numbered.push_back(std::move(value));
    }
    return numbered;
}

Build ReadBuild(const std::string& folder) {
    std::optional<JsonValue> manifest;
    std::map<char, std::map<std::uint32_t, JsonValue>> pieces;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        Require(entry.symlink_status().type() == std::filesystem::file_type::regular,
                "the build's folder holds files only");
        const std::string name = entry.path().filename().string();
        Require(name.ends_with(".js"), "every file of the build is a script");
        const std::string part = name.substr(0, name.size() - 3);
        const std::string text = tolvane::testing::GetFile(entry.path().string());
        if (part == "manifest") {
            manifest = ReadIndexFile(text, part);
            continue;
        }
        const std::optional<std::uint32_t> number =
            part.empty() ? std::nullopt : PieceNumber(std::string_view(part).substr(1));
        Require((part.starts_with('w') || part.starts_with('t') || part.starts_with('r')) && number,
                "the build's folder holds the manifest and pieces only");
        pieces[part[0]][*number] = ReadIndexFile(text, part);
    }
    Require(manifest.has_value(), "the build has its manifest");
    Build build;
    build.manifest = *std::move(manifest);
    build.words = Numbered(pieces['w']);
    build.texts = Numbered(pieces['t']);
    build.routes = Numbered(pieces['r']);
    return build;
}

const JsonValue& MemberOf(const JsonValue& object, std::string_view name, JsonValue::Kind kind) {
    const JsonValue* member = object.Member(name);
    Require(member != nullptr && member->kind == kind, "the manifest has its members");
    return *member;
}

std::uint32_t WholeNumber(const JsonValue& value) {
    const std::string& text = value.text;
    Require(value.kind == JsonValue::Kind::kNumber && !text.empty() && text.size() <= 10 &&
                (text == "0" || text.front() != '0') &&
                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }),
            "a count, item or section is a whole number");
    const unsigned long long number = std::stoull(text);
    Require(number <= std::numeric_limits<std::uint32_t>::max(), "a number fits 32 bits");
    return static_cast<std::uint32_t>(number);
}

// The numbers written in the index's digits.
std::vector<std::uint32_t> IndexNumbers(std::string_view digits) {
    std::optional<std::vector<std::uint32_t>> numbers = ReadIndexNumbers(digits);
    Require(numbers.has_value(),
            "numbers are written in the index's digits, each whole and within 32 bits");
    return std::move(*numbers);
}

std::size_t CodePointCount(std::string_view text) {
    return CodePointsOf(text).size();
}

// ---- The checks.

// Entry i of a piece's array ends `ends[i]` bytes into the array's values (the piece's size as
// the writer counts it); `joins[i]` says whether it may join the piece of the entry before it
// past `least` bytes, up to `most`. So a piece of more than one entry keeps to `most` bytes (one
// entry alone may be larger), and a piece is cut only where the next entry does not fit.
struct PieceSizes {
    std::vector<std::size_t> ends;
    std::vector<bool> joins;
};

void CheckCuts(const std::vector<PieceSizes>& pieces, std::size_t least, std::size_t most,
               const char* what) {
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const PieceSizes& piece = pieces[p];
        for (std::size_t i = 1; i < piece.ends.size(); ++i) {
            Require(piece.ends[i] <= least || (piece.joins[i] && piece.ends[i] <= most), what);
        }
        if (p + 1 < pieces.size() && !piece.ends.empty()) {
            const PieceSizes& next = pieces[p + 1];
            const std::size_t size_after = piece.ends.back() + 1 + next.ends.front();
            Require(size_after > least && !(next.joins.front() && size_after <= most),
                    "a piece is cut only when the next entry does not fit");
        }
    }
}

void CheckSection(const IndexedSection& expected, const JsonValue* values) {
    for (int k = 2; k < 5; ++k) {
        Require(values[k].kind == JsonValue::Kind::kString,
                "a text entry's heading, id and text are strings");
    }
    const std::string& heading = values[2].text;
    const std::string& id = values[3].text;
    const std::string& text = values[4].text;
    if (expected.section == nullptr) {
        Require(heading.empty() && id.empty() && text.empty(),
                "the description alone shows nothing");
        return;
    }
    const PageSection& section = *expected.section;
    Require(id == WithInvalidUtf8Replaced(section.id), "the id as given");

    // A defined term's signature of more than 40 characters shows as its name and "(…)".
    const std::string whole = WithInvalidUtf8Replaced(section.heading);
    const std::size_t parameters = section.heading.find('(');
    const std::string label =
        parameters == std::string::npos || parameters == 0
            ? whole
            : WithInvalidUtf8Replaced(section.heading.substr(0, parameters)) + "(\xE2\x80\xA6)";
    if (section.level != tolvane::kLinkedTermLevel) {
        Require(heading == whole, "the heading as given");
    } else if (tolvane::fuzz::IsWellFormedUtf8(section.heading)) {
        Require(heading == (CodePointCount(whole) <= 40 ? whole : label), "a defined term's label");
    } else {
        Require(heading == whole || heading == label, "a defined term's label");
    }

    // Held to its count only in UTF-8, which is what the page reader gives: the writer counts
    // the characters of other bytes by their lead bytes, so a stray byte 80-BF counts none there
    // but is written as a U+FFFD.
    if (tolvane::fuzz::IsWellFormedUtf8(section.text)) {
        std::size_t kept = 0;
        for (std::size_t characters = 0; kept < section.text.size(); ++kept) {
            const bool starts = (static_cast<unsigned char>(section.text[kept]) & 0xC0) != 0x80;
            if (starts && characters++ == tolvane::kMaxSectionCharacters) {
                break;
            }
        }
        Require(text == std::string_view(section.text).substr(0, kept),
                "the text as given, up to its most characters");
    } else {
        Require(WithInvalidUtf8Replaced(section.text).starts_with(text), "the text as given");
    }
}

// Checks the text pieces against the sections expected; gives each piece's first place.
std::vector<Place> CheckTextPieces(const std::vector<JsonValue>& pieces, const Expected& expected) {
    std::vector<Place> firsts;
    std::vector<PieceSizes> sizes;
    std::size_t next = 0;
    for (const JsonValue& piece : pieces) {
        Require(piece.kind == JsonValue::Kind::kArray && !piece.items.empty() &&
                    piece.items.size() % 5 == 0,
                "a text piece holds five values for each section");
        PieceSizes& piece_sizes = sizes.emplace_back();
        for (std::size_t k = 0; k < piece.items.size(); k += 5) {
            const JsonValue* values = &piece.items[k];
            const Place place = {WholeNumber(values[0]), WholeNumber(values[1])};
            Require(next < expected.sections.size() && expected.sections[next].place == place,
                    "the text pieces hold the sections with words, in order");
            CheckSection(expected.sections[next], values);
            if (k == 0) {
                firsts.push_back(place);
            }
            piece_sizes.ends.push_back(values[4].end - (piece.begin + 1));
            // A section without text shares its piece with the next section of its page.
            const IndexedSection* before = next > 0 ? &expected.sections[next - 1] : nullptr;
            piece_sizes.joins.push_back(before != nullptr && !before->has_text &&
                                        before->place.first == place.first);
            ++next;
        }
    }
    Require(next == expected.sections.size(), "every section with words has its text entry");
    CheckCuts(sizes, TextIndexLayout().text_piece_bytes,
              (TextIndexLayout::kMostJoinedTextPieces * TextIndexLayout().text_piece_bytes),
              "a text piece of several sections keeps to its size");
    return firsts;
}

// Routing piece r routes to the text pieces from r * textsPerRoute, the manifest to the routing
// pieces: each a first item as a difference from the one before, then a first section.
void CheckRoutes(const Build& build, const std::vector<Place>& firsts, std::string_view routes) {
    const std::size_t per_route = TextIndexLayout().text_pieces_per_route;
    Require(build.routes.size() == (firsts.size() + per_route - 1) / per_route,
            "one routing piece for each textsPerRoute text pieces");
    const auto check = [](std::string_view digits, const std::vector<Place>& routed) {
        const std::vector<std::uint32_t> numbers = IndexNumbers(digits);
        Require(numbers.size() == 2 * routed.size(), "two numbers for each place routed to");
        std::uint32_t item = 0;
        for (std::size_t i = 0; i < routed.size(); ++i) {
            Require(
                numbers[2 * i] == routed[i].first - item && numbers[2 * i + 1] == routed[i].second,
                "a route names its piece's first section");
            item = routed[i].first;
        }
    };
    std::vector<Place> route_firsts;
    for (std::size_t r = 0; r < build.routes.size(); ++r) {
        const JsonValue& route = build.routes[r];
        Require(route.kind == JsonValue::Kind::kArray && route.items.size() == 1 &&
                    route.items[0].kind == JsonValue::Kind::kString,
                "a routing piece holds one string");
        const auto from = firsts.begin() + static_cast<std::ptrdiff_t>(r * per_route);
        const auto to = firsts.begin() +
                        static_cast<std::ptrdiff_t>(std::min(firsts.size(), (r + 1) * per_route));
        check(route.items[0].text, std::vector<Place>(from, to));
        route_firsts.push_back(*from);
    }
    check(routes, route_firsts);
}

// The manifest's "words" decoded.
std::vector<std::string> FirstWords(std::string_view text) {
    std::optional<std::vector<std::string>> words = ReadFirstWords(text);
    Require(
        words.has_value(),
        "each first word starts with the characters it shares, no more than the word before has");
    return std::move(*words);
}

// The shortest start of `word`, in characters, that comes after `before`.
bool IsShortestStartAfter(std::string_view start, std::string_view word, std::string_view before) {
    const std::u32string characters = CodePointsOf(start);
    if (characters.empty() || !word.starts_with(start) || !BeforeInUtf16(before, start)) {
        return false;
    }
    const std::string shorter =
        tolvane::fuzz::Utf8Of(std::u32string_view(characters).substr(0, characters.size() - 1));
    return !BeforeInUtf16(before, shorter);
}

// A word's postings: three numbers for each section holding it, in item and section order.
std::vector<Place> PostingPlaces(std::string_view digits) {
    const std::vector<std::uint32_t> numbers = IndexNumbers(digits);
    Require(numbers.size() % 3 == 0 && !numbers.empty(), "three numbers for each posting");
    std::vector<Place> places;
    Place place = {0, 0};
    for (std::size_t i = 0; i < numbers.size(); i += 3) {
        const std::uint32_t item_step = numbers[i];
        place = {place.first + item_step,
                 item_step != 0 ? numbers[i + 1] : place.second + numbers[i + 1]};
        Require(places.empty() || places.back() < place, "postings in item and section order");
        Require(numbers[i + 2] >= 1 && numbers[i + 2] <= 31, "a weight is 1 to 31");
        places.push_back(place);
    }
    return places;
}

// Checks the word pieces and the manifest's words that route to them.
void CheckWordPieces(const std::vector<JsonValue>& pieces, std::string_view first_words,
                     const Expected& expected) {
    Require(!pieces.empty(), "there is a word piece");
    std::vector<PieceSizes> sizes;
    std::vector<std::string> firsts;
    std::vector<std::string> lasts;
    const std::string* before = nullptr;
    std::size_t words = 0;
    for (const JsonValue& piece : pieces) {
        Require(piece.kind == JsonValue::Kind::kArray && piece.items.size() % 2 == 0,
                "a word piece holds words and their postings");
        Require(!piece.items.empty() || pieces.size() == 1,
                "only the one piece of an index without words is empty");
        PieceSizes& piece_sizes = sizes.emplace_back();
        for (std::size_t k = 0; k < piece.items.size(); k += 2) {
            const JsonValue& word = piece.items[k];
            const JsonValue& postings = piece.items[k + 1];
            Require(
                word.kind == JsonValue::Kind::kString && postings.kind == JsonValue::Kind::kString,
                "a word and its postings are strings");
            Require(before == nullptr || BeforeInUtf16(*before, word.text),
                    "words sorted as JavaScript compares strings, each once");
            const auto found = expected.words.find(word.text);
            Require(found != expected.words.end(), "a word of the pages");
            Require(PostingPlaces(postings.text) == found->second.places,
                    "a word's postings name exactly the sections holding it");
            if (k == 0) {
                firsts.push_back(word.text);
            }
            piece_sizes.ends.push_back(postings.end - (piece.begin + 1));
            piece_sizes.joins.push_back(false);
            before = &word.text;
            ++words;
        }
        lasts.push_back(before == nullptr ? "" : *before);
    }
    Require(words == expected.words.size(),
            "every word of at most kMaxIndexedWordBytes is indexed");
    CheckCuts(sizes, TextIndexLayout().word_piece_bytes, TextIndexLayout().word_piece_bytes,
              "a word piece of several words keeps to its size");

    const std::vector<std::string> cuts = FirstWords(first_words);
    Require(cuts.size() == pieces.size() && cuts.front().empty(),
            "the manifest's words start with \"\" and cut each word piece");
    for (std::size_t p = 1; p < pieces.size(); ++p) {
        Require(IsShortestStartAfter(cuts[p], firsts[p], lasts[p - 1]),
                "a piece's cut is the shortest start of its first word after the piece before");
    }
}

// The common words: distinct indexed words of kCommonWordLetters characters or more, the most
// common first, up to kMaxCommonWords of them.
void CheckCommonWords(std::string_view common, const Expected& expected) {
    std::vector<std::string> words;
    for (std::size_t start = 0; !common.empty() && start <= common.size();) {
        const std::size_t end = std::min(common.find(' ', start), common.size());
        words.emplace_back(common.substr(start, end - start));
        start = end + 1;
    }
    std::set<std::string> listed;
    std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
    for (const std::string& word : words) {
        const auto found = expected.words.find(word);
        Require(found != expected.words.end() &&
                    CodePointCount(word) >= TextIndexLayout::kCommonWordLetters,
                "a common word is an indexed word of its most letters");
        Require(listed.insert(word).second, "a common word once");
        const std::uint64_t occurrences = found->second.occurrences;
        Require(occurrences <= least, "the most common words first");
        least = occurrences;
    }
    std::size_t eligible = 0;
    for (const auto& [word, use] : expected.words) {
        if (CodePointCount(word) >= TextIndexLayout::kCommonWordLetters) {
            ++eligible;
            Require(listed.contains(word) || use.occurrences <= least,
                    "no word left out is more common than one listed");
        }
    }
    Require(words.size() == std::min(eligible, TextIndexLayout().most_common_words),
            "as many common words as there are, up to their most");
}

void CheckManifest(const Build& build, const std::string& name, std::size_t pages,
                   const Expected& expected) {
    using Kind = JsonValue::Kind;
    const JsonValue& manifest = build.manifest;
    Require(manifest.kind == Kind::kObject, "the manifest is an object");
    std::set<std::string> names;
    for (const auto& [member, value] : manifest.members) {
        Require(names.insert(member).second, "the manifest names a member once");
    }
    Require(WholeNumber(MemberOf(manifest, "format", Kind::kNumber)) == 4, "format 4");
    Require(MemberOf(manifest, "build", Kind::kString).text == name,
            "the manifest names its build's folder");
    const std::string& lang = MemberOf(manifest, "lang", Kind::kString).text;
    Require(lang == expected.lang, "lang: the pages' language when they agree");
    Require(CodePointCount(lang) <= tolvane::kMaxLanguageTagBytes, "lang within its bounds");
    Require(WholeNumber(MemberOf(manifest, "pages", Kind::kNumber)) == pages, "pages counted");
    Require(WholeNumber(MemberOf(manifest, "sections", Kind::kNumber)) == expected.sections.size(),
            "sections counted");
    Require(WholeNumber(MemberOf(manifest, "textsPerRoute", Kind::kNumber)) ==
                static_cast<std::uint32_t>(TextIndexLayout().text_pieces_per_route),
            "textsPerRoute");
    CheckWordPieces(build.words, MemberOf(manifest, "words", Kind::kString).text, expected);
    CheckRoutes(build, CheckTextPieces(build.texts, expected),
                MemberOf(manifest, "routes", Kind::kString).text);
    CheckCommonWords(MemberOf(manifest, "common", Kind::kString).text, expected);
    const std::vector<std::uint32_t> pointers =
        IndexNumbers(MemberOf(manifest, "pointers", Kind::kString).text);
    Require(pointers.size() <= pages, "pointers: at most the pages");
    for (const std::uint32_t step : pointers) {
        Require(step >= 1, "pointers: items in ascending order");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tolvane::testing::TempFolder scratch;
    if (size > kMostInputBytes) {
        return 0;
    }
    const std::vector<FuzzedPage> pages =
        ReadPages(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string index_folder = scratch / std::string(TextIndexWriter::kFolderName);

    std::string name;
    {
        TextIndexWriter writer(scratch.path());
        for (const FuzzedPage& page : pages) {
            writer.AddPage(page.item, page.text);
        }
        writer.Finish();
        writer.RemoveFormerBuilds();
        name = writer.BuildName();
        Require(writer.PageCount() == static_cast<int>(pages.size()), "every page counted");
    }
    if (pages.empty()) {
        Require(name.empty() && !std::filesystem::exists(index_folder),
                "no page: no index, and the former one removed");
        return 0;
    }
    Require(tolvane::IsBuildName(name), "the build is named as a build");
    Require(tolvane::testing::FolderListing(index_folder) == name,
            "the build is the only one left, and stays once committed");
    CheckManifest(ReadBuild(index_folder + "/" + name), name, pages.size(), ExpectedIndex(pages));
    return 0;
}
