#include "core/site/page_summary.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "core/files/paths.h"
#include "core/files/text_file.h"
#include "core/site/page_parse.h"
#include "core/site/page_reader.h"
#include "core/site/text_encoding.h"
#include "core/text/ascii.h"
#include "core/text/encodings.h"

namespace tolvane {

// The parser's memory: blocks handed out front to back and all taken back at once before the
// next parse. Freeing single pieces does nothing, so the parser's tree costs no frees at all.
class PageReader::Arena {
  public:
    static constexpr std::size_t kBlockBytes = 1 << 18;
    static constexpr std::size_t kAlignment = 16;

    void* Allocate(std::size_t size) {
        size = (size + kAlignment - 1) & ~(kAlignment - 1);
        if (size > kBlockBytes) {
            oversized_.push_back(std::make_unique<char[]>(size));
            return oversized_.back().get();
        }
        if (blocks_.empty() || used_ + size > kBlockBytes) {
            NextBlock();
        }
        void* piece = blocks_[current_].get() + used_;
        used_ += size;
        return piece;
    }

    // Takes every piece back; the blocks stay for the next page.
    void Reset() {
        current_ = 0;
        used_ = 0;
        oversized_.clear();
    }

  private:
    void NextBlock() {
        if (!blocks_.empty() && current_ + 1 < blocks_.size()) {
            ++current_;
        } else {
            blocks_.push_back(std::make_unique<char[]>(kBlockBytes));
            current_ = blocks_.size() - 1;
        }
        used_ = 0;
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> oversized_;
    std::size_t current_ = 0;
    std::size_t used_ = 0;
};

namespace {

// How much of a page is read first: the head of most pages, title and all, fits. A page that
// needs more is read on in steps that each make the read part four times as long.
constexpr std::size_t kFirstReadBytes = 4096;

// Just after the first tag that begins with `name` ("<body"), or npos when none is complete.
std::size_t AfterFirstTag(std::string_view bytes, std::string_view name) {
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos;
         at = bytes.find('<', at + 1)) {
        if (StartsWithNoCase(bytes.substr(at), name)) {
            const std::size_t close = bytes.find('>', at);
            return close == std::string_view::npos ? close : close + 1;
        }
    }
    return std::string_view::npos;
}

// Where the parser can most likely stop: just after "<body ...>", else after "</head>" (what
// stands between the two may still belong to the head). The parser is slow next to reading (it
// takes each character on its own), so it is given only that much first. This is a guess, never
// the answer: the parse decides whether the head really ended there, and a guess that lay
// inside a comment or a script leads to the whole page.
std::size_t HeadEndHint(std::string_view bytes) {
    const std::size_t body = AfterFirstTag(bytes, "<body");
    return body != std::string_view::npos ? body : AfterFirstTag(bytes, "</head");
}

void* ArenaAllocate(void* arena, std::size_t size) {
    return static_cast<PageReader::Arena*>(arena)->Allocate(size);
}

void ArenaFree(void* /*arena*/, void* /*piece*/) {}

// True when a robots <meta> content ("noindex, follow") holds "noindex" or "none".
bool SaysNoIndex(std::string_view content) {
    const std::string lower = AsciiLowerCase(content);
    std::size_t start = 0;
    while (start <= lower.size()) {
        const std::size_t end = std::min(lower.find(',', start), lower.size());
        std::string_view token = std::string_view(lower).substr(start, end - start);
        const std::string word = CollapseWhitespace(token);
        if (word == "noindex" || word == "none") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Only the head's <meta> elements speak for the page, as only the head is sure to be read.
bool InHead(const GumboNode* node) {
    for (const GumboNode* above = node->parent; above != nullptr; above = above->parent) {
        if (IsHtmlElement(above, GUMBO_TAG_HEAD)) {
            return true;
        }
    }
    return false;
}

// What the parse of a page, or of its beginning, found.
struct PageFacts {
    const GumboNode* title = nullptr;    // the first HTML <title>
    const GumboNode* heading = nullptr;  // the first HTML <h1>
    std::optional<std::string> declared_encoding;
    bool noindex = false;
    bool head_ended = false;

    void Note(const GumboNode* element) {
        if (title == nullptr && IsHtmlElement(element, GUMBO_TAG_TITLE)) {
            title = element;
        } else if (heading == nullptr && IsHtmlElement(element, GUMBO_TAG_H1)) {
            heading = element;
        } else if (IsHtmlElement(element, GUMBO_TAG_META) && InHead(element)) {
            NoteMeta(element);
        }
    }

    void NoteMeta(const GumboNode* meta) {
        if (AsciiLowerCase(AttributeValue(meta, "name")) == "robots" &&
            SaysNoIndex(AttributeValue(meta, "content"))) {
            noindex = true;
        }
        if (declared_encoding) {
            return;
        }
        if (gumbo_get_attribute(&meta->v.element.attributes, "charset") != nullptr) {
            declared_encoding = std::string(AttributeValue(meta, "charset"));
        } else if (AsciiLowerCase(AttributeValue(meta, "http-equiv")) == "content-type") {
            std::string charset = ContentTypeCharset(AttributeValue(meta, "content"));
            if (!charset.empty()) {
                declared_encoding = std::move(charset);
            }
        }
    }
};

// The head is over once the parser closed it or put anything into the body.
bool HeadEnded(const GumboNode* html) {
    for (unsigned i = 0; i < html->v.element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(html->v.element.children.data[i]);
        if (IsHtmlElement(child, GUMBO_TAG_HEAD) && child->v.element.original_end_tag.length > 0) {
            return true;
        }
        if (IsHtmlElement(child, GUMBO_TAG_BODY)) {
            return child->v.element.original_tag.length > 0 || child->v.element.children.length > 0;
        }
    }
    return false;
}

// The facts of the tree under `root`: the document, or only its <head> for the encoding.
PageFacts CollectFacts(const GumboNode* root) {
    PageFacts facts;
    ForEachElement(root, [&facts](const GumboNode* element) {
        facts.Note(element);
        if (IsHtmlElement(element, GUMBO_TAG_HTML)) {
            facts.head_ended = HeadEnded(element);
        }
    });
    return facts;
}

// The text of `element`: its own text children for a <title> (what a browser shows), every
// text below it for other elements, in tree order. `as_written` takes the page's bytes as they
// stand, before the parser read them as UTF-8 and decoded the references. Walks with a stack of
// its own: the page chooses how deep the elements go.
void AppendText(const GumboNode* element, bool descend, bool as_written, std::string& text) {
    std::vector<const GumboNode*> pending;
    const auto push_children = [&pending](const GumboNode* parent) {
        const GumboVector& children = parent->v.element.children;
        for (unsigned i = children.length; i-- > 0;) {
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
    };
    push_children(element);
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (IsText(node)) {
            if (as_written) {
                text.append(node->v.text.original_text.data, node->v.text.original_text.length);
            } else {
                text.append(node->v.text.text);
            }
        } else if (descend && node->type == GUMBO_NODE_ELEMENT) {
            push_children(node);
        }
    }
}

// The encoding the page's text is in, when it is not UTF-8: the declared one, else Windows-1252
// for bytes that are not valid UTF-8; "" for UTF-8.
std::string LegacyEncoding(const PageFacts& facts, std::string_view bytes, bool complete) {
    const std::string declared = IconvEncodingName(facts.declared_encoding.value_or(""));
    if (!declared.empty()) {
        return IsUtf8Name(declared) ? std::string() : declared;
    }
    return IsValidUtf8(bytes, !complete) ? std::string() : "WINDOWS-1252";
}

// Elements that need no end tag (void ones, and those whose end tag may be left out): a page
// need not close them, so they do not count towards its nesting.
constexpr std::string_view kUnnestedElements[] = {
    "area",     "base",  "basefont", "bgsound", "body",  "br",   "caption", "col",
    "colgroup", "dd",    "dt",       "embed",   "frame", "head", "hr",      "html",
    "img",      "input", "image",    "keygen",  "li",    "link", "meta",    "optgroup",
    "option",   "p",     "param",    "rb",      "rp",    "rt",   "rtc",     "source",
    "tbody",    "td",    "tfoot",    "th",      "thead", "tr",   "track",   "wbr"};
// Elements whose content the parser takes as text: tags inside are no tags.
constexpr std::string_view kTextElements[] = {"iframe", "noembed",  "noframes", "script",
                                              "style",  "textarea", "title",    "xmp"};
// HTML elements that end SVG or MathML content when they start inside it: written "<div/>"
// there, they open an element all the same.
constexpr std::string_view kForeignBreakouts[] = {
    "b",      "big",    "blockquote", "body",  "br",    "center", "code", "dd",      "div",
    "dl",     "dt",     "em",         "embed", "font",  "h1",     "h2",   "h3",      "h4",
    "h5",     "h6",     "head",       "hr",    "i",     "img",    "li",   "listing", "menu",
    "meta",   "nobr",   "ol",         "p",     "pre",   "ruby",   "s",    "small",   "span",
    "strike", "strong", "sub",        "sup",   "table", "tt",     "u",    "ul",      "var"};

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// `html` with every numeric character reference past U+10FFFF written "&#65533" (its ";", if
// any, kept after it); empty when it has none (the common case, which then costs no copy).
// gumbo adds up a reference's digits in an int that overflows (see GumboParse).
std::string WithoutOverflowingReferences(std::string_view html) {
    std::string tamed;
    std::size_t copied = 0;
    for (std::size_t at = html.find("&#"); at != std::string_view::npos;
         at = html.find("&#", at + 2)) {
        std::size_t digits = at + 2;
        const bool hex = digits < html.size() && (html[digits] == 'x' || html[digits] == 'X');
        digits += hex ? 1 : 0;
        std::uint64_t value = 0;
        std::size_t end = digits;
        for (; end < html.size(); ++end) {
            const char c = html[end];
            const int digit = hex ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
            if (digit < 0) {
                break;
            }
            value = std::min<std::uint64_t>(value * (hex ? 16 : 10) + digit, 0x110000);
        }
        if (value > 0x10FFFF) {
            tamed.append(html.substr(copied, at - copied)).append("&#65533");
            copied = end;
        }
    }
    if (copied == 0) {
        return {};
    }
    return tamed.append(html.substr(copied));
}

// Where the tag whose name ends at `at` ends: just after its ">", quoted attribute values
// passed over; npos when it does not end.
std::size_t TagEnd(std::string_view html, std::size_t at) {
    char quote = 0;
    for (; at < html.size(); ++at) {
        const char c = html[at];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

// Where the first end tag of `name` at or after `at` starts, in any letter case; npos for none.
std::size_t FindEndTag(std::string_view html, std::size_t at, std::string_view name) {
    const std::string end_tag = "</" + std::string(name);
    for (at = html.find("</", at); at != std::string_view::npos; at = html.find("</", at + 2)) {
        if (StartsWithNoCase(html.substr(at), end_tag)) {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace

void ResetArena(PageReader::Arena& arena) {
    arena.Reset();
}

GumboParse::GumboParse(PageReader::Arena& arena, std::string_view text) {
    options_.allocator = ArenaAllocate;
    options_.deallocator = ArenaFree;
    options_.userdata = &arena;
    options_.max_errors = 0;
    tamed_text_ = WithoutOverflowingReferences(text);
    if (!tamed_text_.empty()) {
        text = tamed_text_;
    }
    output_ = gumbo_parse_with_options(&options_, text.data(), text.size());
}

// Read in one pass, ahead of the parser, whose time would grow with the depth: comments and the
// text of <script>, <style> and the like are passed over.
void CheckNesting(std::string_view html) {
    int depth = 0;
    int foreign = 0;  // <svg> and <math> elements open
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = html.substr(at + 1);
        if (rest.starts_with("!--")) {
            at = html.find("-->", at + 4);
            if (at == std::string_view::npos) {
                return;
            }
            continue;
        }
        const bool closing = rest.starts_with('/');
        const std::size_t name_start = at + 1 + (closing ? 1 : 0);
        if (name_start >= html.size() || !IsAsciiLetter(html[name_start])) {
            ++at;  // text, a doctype or a processing instruction: none opens an element
            continue;
        }
        std::size_t name_end = name_start;
        while (name_end < html.size() && !IsHtmlWhitespace(html[name_end]) &&
               html[name_end] != '/' && html[name_end] != '>') {
            ++name_end;
        }
        const std::string name = AsciiLowerCase(html.substr(name_start, name_end - name_start));
        const std::size_t end = TagEnd(html, name_end);
        if (end == std::string_view::npos) {
            return;  // an unfinished tag opens nothing
        }
        at = end;
        if (IsOneOf(name, kUnnestedElements)) {
            continue;
        }
        const bool is_foreign = name == "svg" || name == "math";
        if (closing) {
            depth = std::max(depth - 1, 0);
            foreign = is_foreign ? std::max(foreign - 1, 0) : foreign;
            continue;
        }
        if (html[end - 2] == '/' && foreign > 0 && !IsOneOf(name, kForeignBreakouts)) {
            continue;  // "<path/>" in SVG closes itself
        }
        if (++depth > kMaxNestingDepth) {
            throw PageLimitError("elements nested more than " + std::to_string(kMaxNestingDepth) +
                                 " deep");
        }
        foreign += is_foreign ? 1 : 0;
        if (IsOneOf(name, kTextElements)) {
            at = FindEndTag(html, at, name);
            if (at == std::string_view::npos) {
                return;
            }
        } else if (name == "plaintext") {
            return;  // everything after it is text
        }
    }
}

MarkedText::MarkedText(std::string_view bytes) {
    std::size_t mark_length = 0;
    marked_encoding_ = ByteOrderMarkEncoding(bytes, mark_length);
    rest_ = bytes.substr(mark_length);
    // A page in UTF-16 is read as UTF-8 after conversion; one in UTF-8 without its mark.
    if (HasMark() && !IsUtf8Name(marked_encoding_)) {
        converted_ = ConvertToUtf8(rest_, marked_encoding_);
    }
}

void ThrowNamingPage(const std::string& path, const PageLimitError& error) {
    throw PageLimitError("Skipped page \"" + AbsolutePath(path) + "\": " + error.what());
}

std::string LegacyEncodingOf(const GumboNode* head, std::string_view text) {
    return LegacyEncoding(CollectFacts(head), text, true);
}

bool IsHtmlElement(const GumboNode* node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool IsText(const GumboNode* node) {
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
           node->type == GUMBO_NODE_CDATA;
}

std::string_view AttributeValue(const GumboNode* element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element->v.element.attributes, name);
    return attribute != nullptr ? std::string_view(attribute->value) : std::string_view();
}

namespace {

// Converted text with its character references still in it, decoded as a title would be.
std::string DecodeReferences(PageReader::Arena& arena, const std::string& text) {
    const GumboParse parse(arena, "<title>" + text);
    const PageFacts facts = CollectFacts(parse.Document());
    std::string decoded;
    if (facts.title != nullptr) {
        AppendText(facts.title, false, false, decoded);
    }
    return decoded;
}

// The caption that the text of `source` makes (none without a source): read in the page's
// `legacy` encoding when it has one, whitespace collapsed, written as HTML.
std::string CaptionOf(PageReader::Arena& arena, const GumboNode* source, bool descend,
                      const std::string& legacy) {
    if (source == nullptr) {
        return {};
    }
    std::string text;
    AppendText(source, descend, !legacy.empty(), text);
    if (!legacy.empty()) {
        text = DecodeReferences(arena, ConvertToUtf8(text, legacy));
    }
    return EscapeHtmlText(ShortenedText(CollapseWhitespace(text), kMaxCaptionCharacters));
}

[[noreturn]] void ThrowOverSize() {
    throw PageLimitError("more than " + std::to_string(kMaxParsedPageBytes >> 20) +
                         " MiB to parse before its caption");
}

// The summary, or nothing while the page's beginning does not settle it: the whole head must
// have been read (for the robots <meta>), and a closed <title> found.
std::optional<PageSummary> TrySummarize(PageReader::Arena& arena, std::string_view bytes,
                                        bool complete) {
    arena.Reset();
    const MarkedText marked(bytes);
    const std::string_view text = marked.Text();
    if (text.size() > kMaxParsedPageBytes) {
        ThrowOverSize();
    }
    CheckNesting(text);
    const GumboParse parse(arena, text);
    const PageFacts facts = CollectFacts(parse.Document());
    const bool title_closed =
        facts.title != nullptr && facts.title->v.element.original_end_tag.length > 0;
    if (!complete && !(facts.head_ended && title_closed)) {
        return std::nullopt;
    }
    const std::string legacy =
        marked.HasMark() ? std::string() : LegacyEncoding(facts, text, complete);
    PageSummary summary;
    summary.noindex = facts.noindex;
    summary.caption = CaptionOf(arena, facts.title, false, legacy);
    // A title that says nothing leaves the caption to an <h1>, which may come later in the page
    // and whose text may go on past the part read: only the whole page tells.
    if (summary.caption.empty() && !complete) {
        return std::nullopt;
    }
    if (summary.caption.empty()) {
        summary.caption = CaptionOf(arena, facts.heading, true, legacy);
    }
    return summary;
}

}  // namespace

PageReader::PageReader() : arena_(std::make_unique<Arena>()) {}

PageReader::~PageReader() = default;

PageSummary PageReader::ReadPage(const std::string& path) {
    try {
        return ReadWithinLimits(path);
    } catch (const PageLimitError& error) {
        ThrowNamingPage(path, error);
    }
}

PageSummary PageReader::ReadWithinLimits(const std::string& path) {
    FileReader file(path);
    bytes_.clear();
    // Never more than one byte past the limit: that byte tells that the page goes beyond it.
    const auto read_on = [&] {
        const std::size_t wanted =
            std::min(bytes_.size() * 3, kMaxParsedPageBytes + 1 - bytes_.size());
        return wanted == 0 || !file.ReadMore(bytes_, wanted);
    };
    bool complete = !file.ReadMore(bytes_, kFirstReadBytes);
    std::size_t head_end = HeadEndHint(bytes_);
    while (head_end == std::string::npos && !complete && bytes_.size() <= kMaxParsedPageBytes) {
        complete = read_on();
        head_end = HeadEndHint(bytes_);
    }
    if (head_end != std::string::npos && head_end <= kMaxParsedPageBytes) {
        const std::string_view head = std::string_view(bytes_).substr(0, head_end);
        if (std::optional<PageSummary> summary = TrySummarize(*arena_, head, false)) {
            return *summary;
        }
    }
    // No end of the head in sight, or the hint lay inside a comment or a script: the whole page.
    while (!complete && bytes_.size() <= kMaxParsedPageBytes) {
        complete = read_on();
    }
    if (bytes_.size() > kMaxParsedPageBytes) {
        ThrowOverSize();
    }
    return *TrySummarize(*arena_, bytes_, true);
}

PageSummary PageReader::Summarize(std::string_view page) {
    return *TrySummarize(*arena_, page, true);
}

std::string CollapseWhitespace(std::string_view text) {
    std::string collapsed;
    collapsed.reserve(text.size());
    bool pending_blank = false;
    for (const char c : text) {
        if (IsHtmlWhitespace(c)) {
            pending_blank = !collapsed.empty();
            continue;
        }
        if (pending_blank) {
            collapsed += ' ';
            pending_blank = false;
        }
        collapsed += c;
    }
    return collapsed;
}

std::string ShortenedText(std::string_view text, std::size_t max_characters) {
    const std::string_view kept = Utf8Prefix(text, max_characters);
    if (kept.size() == text.size()) {
        return std::string(text);
    }
    std::string shortened(kept);
    while (!shortened.empty() && shortened.back() == ' ') {
        shortened.pop_back();
    }
    return shortened + "\xE2\x80\xA6";  // "…"
}

std::string EscapeHtmlText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace tolvane
