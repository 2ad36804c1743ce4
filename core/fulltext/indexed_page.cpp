#include "core/fulltext/indexed_page.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/fulltext/index_format.h"
#include "core/site/text_encoding.h"
#include "core/text/encodings.h"
#include "core/text/word_folding.h"

namespace tolvane {
namespace {

bool HasVisibleText(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return !IsHtmlWhitespace(c); });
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

std::vector<std::string> SearchWords(std::string_view text) {
    std::vector<std::string> words;
    ForEachSearchWord(text, [&words](std::string_view word) { words.emplace_back(word); });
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

// Counts the words of one section as IndexPage keeps them: each once, in the order they first
// stand, with its counts; a word longer than kMaxIndexedWordBytes counts in the section's length
// only. Where each word of the section being counted stands in its words: one map for a page's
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
        if (word.size() > kMaxIndexedWordBytes) {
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

// Counts the words of a page's sections' text and hashes the first kOpeningWords of them.
class TextOpening {
  public:
    void Add(std::string_view word) {
        if (words_++ < kOpeningWords) {
            hash_ = (hash_ ^ std::hash<std::string_view>()(word)) * 1099511628211ULL;
        }
    }
    std::uint32_t Words() const { return words_; }
    std::uint64_t Hash() const { return hash_; }

  private:
    std::uint32_t words_ = 0;
    std::uint64_t hash_ = 14695981039346656037ULL;
};

// The section `number` of a page (with the page's description for section 0) as the index
// takes it; nothing when it holds no word.
std::optional<IndexedPage::Section> IndexSection(int number, const PageSection& section,
                                                 std::string_view description, WordPlaces& places,
                                                 TextOpening& opening) {
    IndexedPage::Section indexed;
    indexed.number = number;
    SectionWordCounter counter(indexed, places);
    const std::vector<std::string> id =
        section.level == kLinkedTermLevel ? SearchWords(section.id) : std::vector<std::string>();
    const std::vector<std::string> shown =
        id.empty() ? std::vector<std::string>() : SearchWords(section.heading);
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
        ForEachSearchWord(section.heading,
                          [&](std::string_view word) { counter.Count(word, true); });
    }
    ForEachSearchWord(section.text, [&](std::string_view word) {
        counter.Count(word, false);
        opening.Add(word);
    });
    ForEachSearchWord(description, [&](std::string_view word) { counter.Count(word, false); });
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
    AppendJsonString(indexed.text_values, Utf8Prefix(section.text, kMaxSectionCharacters));
    indexed.has_visible_text = HasVisibleText(section.text);
    return indexed;
}

// The last part of a path: its file's name, "" for a folder ("guide/").
std::string_view LastPart(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

bool IsIndexPageName(std::string_view name) {
    return name == "index.html" || name == "index.htm";
}

// Whether a path names a folder's page: the folder itself, or its index.html.
bool NamesFolderPage(std::string_view path) {
    const std::string_view last = LastPart(path);
    return last.empty() || last == "." || last == ".." || IsIndexPageName(last);
}

// The parts of a path apart by "/", with "." and ".." taken away as a browser does, and a page
// named index standing for its folder ("guide/index.html" as "guide").
std::vector<std::string_view> PathParts(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    if (!parts.empty() && IsIndexPageName(parts.back())) {
        parts.pop_back();
    }
    return parts;
}

// A part without its extension: how a published site may name a page ("guide" for guide.html).
std::string_view WithoutExtension(std::string_view part) {
    return part.substr(0, std::min(part.rfind('.'), part.size()));
}

// Whether a whole address of the published site ("https://example.org/3/library/os.html", or
// "/3/library/os.html") names the page at `path`: the same file name, but for its extension. The
// folders above are not compared: the site may be published below folders of other names ("3/"
// for "html/"). A folder's page (a site's home, "guide/") on either side is taken for the page
// itself, for the same reason.
bool PublishedAddressNames(std::string_view address, std::string_view path) {
    if (NamesFolderPage(address) || NamesFolderPage(path)) {
        return true;
    }
    return WithoutExtension(LastPart(address)) == WithoutExtension(LastPart(path));
}

}  // namespace

bool NamesAnotherPage(std::string_view address, std::string_view path) {
    address = address.substr(0, std::min(address.find_first_of("?#"), address.size()));
    if (address.empty()) {
        return false;  // the page itself, or a place in it
    }
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos && address.front() != '/') {
        // A relative address: from the page's folder.
        const std::string folder(path.substr(0, path.rfind('/') + 1));
        return PathParts(folder + std::string(address)) != PathParts(path);
    }
    if (scheme != std::string_view::npos) {
        const std::size_t after_host = address.find('/', scheme + 3);
        address =
            after_host == std::string_view::npos ? std::string_view() : address.substr(after_host);
    }
    return !PublishedAddressNames(address, path);
}

IndexedPage IndexPage(const PageText& page, std::string_view path) {
    IndexedPage indexed;
    indexed.lang = page.lang;
    indexed.refers_elsewhere = NamesAnotherPage(page.refers_to, path);
    WordPlaces places;
    TextOpening opening;
    const auto add = [&](int number, const PageSection& section, std::string_view description) {
        if (std::optional<IndexedPage::Section> found =
                IndexSection(number, section, description, places, opening)) {
            indexed.sections.push_back(std::move(*found));
        }
    };
    if (page.sections.empty()) {
        // The description alone: searched as the text of a section 0 that shows nothing.
        if (!page.description.empty()) {
            add(0, PageSection{}, page.description);
        }
    }
    for (std::size_t i = 0; i < page.sections.size(); ++i) {
        add(static_cast<int>(i), page.sections[i],
            i == 0 ? std::string_view(page.description) : std::string_view());
    }
    indexed.page_text_words = opening.Words();
    indexed.text_opening = opening.Hash();
    return indexed;
}

}  // namespace tolvane
