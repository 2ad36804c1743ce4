#include "core/site/page_text.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/text_file.h"
#include "core/site/page_parse.h"
#include "core/site/page_reader.h"
#include "core/site/text_encoding.h"
#include "core/text/ascii.h"
#include "core/text/word_folding.h"

namespace tolvane {

namespace {

// The first read of a page; most pages of a documentation site fit.
constexpr std::size_t kFirstReadBytes = std::size_t{1} << 16;

const GumboNode* Child(const GumboVector& children, unsigned i) {
    return static_cast<const GumboNode*>(children.data[i]);
}

bool HasAttribute(const GumboNode* element, const char* name) {
    return gumbo_get_attribute(&element->v.element.attributes, name) != nullptr;
}

bool IsHeading(GumboTag tag) {
    return tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6;
}

// A term that a page defines and links to: a <dt> with an id. Reference pages (a function, a
// class, an option) give each entry one; it heads its entry as a heading heads a section.
bool IsLinkedTerm(const GumboNode* element, GumboTag tag) {
    return tag == GUMBO_TAG_DT && !AttributeValue(element, "id").empty();
}

// A table by tag that holds `tags`.
constexpr std::array<bool, GUMBO_TAG_LAST + 1> TagSet(std::initializer_list<GumboTag> tags) {
    std::array<bool, GUMBO_TAG_LAST + 1> set{};
    for (const GumboTag tag : tags) {
        set[tag] = true;
    }
    return set;
}

// Elements that start on a line of their own (or a cell of their own): their ends separate
// words, as <br> does. Everything else runs on with the text around it ("<b>a</b>b" is "ab").
constexpr std::array<bool, GUMBO_TAG_LAST + 1> kSeparatingTags =
    TagSet({GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,     GUMBO_TAG_BLOCKQUOTE,
            GUMBO_TAG_BODY,    GUMBO_TAG_BR,       GUMBO_TAG_CAPTION,   GUMBO_TAG_CENTER,
            GUMBO_TAG_DD,      GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,       GUMBO_TAG_DIV,
            GUMBO_TAG_DL,      GUMBO_TAG_DT,       GUMBO_TAG_FIELDSET,  GUMBO_TAG_FIGCAPTION,
            GUMBO_TAG_FIGURE,  GUMBO_TAG_FOOTER,   GUMBO_TAG_FORM,      GUMBO_TAG_H1,
            GUMBO_TAG_H2,      GUMBO_TAG_H3,       GUMBO_TAG_H4,        GUMBO_TAG_H5,
            GUMBO_TAG_H6,      GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,    GUMBO_TAG_HR,
            GUMBO_TAG_HTML,    GUMBO_TAG_LEGEND,   GUMBO_TAG_LI,        GUMBO_TAG_LISTING,
            GUMBO_TAG_MAIN,    GUMBO_TAG_MENU,     GUMBO_TAG_NAV,       GUMBO_TAG_OL,
            GUMBO_TAG_OPTION,  GUMBO_TAG_P,        GUMBO_TAG_PLAINTEXT, GUMBO_TAG_PRE,
            GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY,  GUMBO_TAG_TABLE,     GUMBO_TAG_TBODY,
            GUMBO_TAG_TD,      GUMBO_TAG_TEXTAREA, GUMBO_TAG_TFOOT,     GUMBO_TAG_TH,
            GUMBO_TAG_THEAD,   GUMBO_TAG_TR,       GUMBO_TAG_UL,        GUMBO_TAG_XMP});

// Elements whose content no reader sees as the page's text.
constexpr std::array<bool, GUMBO_TAG_LAST + 1> kUnreadTags =
    TagSet({GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_NOSCRIPT, GUMBO_TAG_TEMPLATE,
            GUMBO_TAG_HEAD, GUMBO_TAG_SVG});

// The parts of a page around its content, left out when the body stands for the main content.
// A <header> or <footer> inside an <article> or <section> is that part's own (its title, say),
// not the page's.
bool IsPageFrame(GumboTag tag, bool in_sectioning) {
    return tag == GUMBO_TAG_NAV || tag == GUMBO_TAG_ASIDE ||
           (!in_sectioning && (tag == GUMBO_TAG_HEADER || tag == GUMBO_TAG_FOOTER));
}

bool IsSectioning(GumboTag tag) {
    return tag == GUMBO_TAG_ARTICLE || tag == GUMBO_TAG_SECTION;
}

// A declaration of an inline style: its property and value trimmed and in lower case, the
// value without "!important", which `important` tells instead.
struct StyleDeclaration {
    std::string property;
    std::string value;
    bool important = false;
};

// The declarations of an inline style as a browser cuts them: at each ";" outside a quoted
// string, comments taken out. A comment parts what stands on either side of it ("dis/**/play"
// is no property), so it leaves a blank.
std::vector<std::string> DeclarationTexts(std::string_view style) {
    std::vector<std::string> texts(1);
    char quote = 0;  // the quote of the string the style is in, if any
    for (std::size_t i = 0; i < style.size(); ++i) {
        const char c = style[i];
        std::string& text = texts.back();
        if (quote != 0) {
            text += c;
            if (c == '\\' && i + 1 < style.size()) {
                text += style[++i];
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == '/' && i + 1 < style.size() && style[i + 1] == '*') {
            const std::size_t end = style.find("*/", i + 2);
            i = end == std::string_view::npos ? style.size() : end + 1;
            text += ' ';
        } else if (c == ';') {
            texts.emplace_back();
        } else {
            quote = c == '"' || c == '\'' ? c : 0;
            text += c;
        }
    }
    return texts;
}

StyleDeclaration ReadDeclaration(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    StyleDeclaration declaration{AsciiLowerCase(CollapseWhitespace(text.substr(0, colon))),
                                 AsciiLowerCase(CollapseWhitespace(text.substr(colon + 1)))};
    std::string& value = declaration.value;
    const std::size_t bang = value.rfind('!');
    if (bang != std::string::npos &&
        CollapseWhitespace(std::string_view(value).substr(bang + 1)) == "important") {
        value = CollapseWhitespace(std::string_view(value).substr(0, bang));
        declaration.important = true;
    }
    return declaration;
}

// What an element's visibility is: its parent's (inherited) unless its style says. A part of
// an element hidden so shows itself again with visibility:visible.
enum class Visibility { kInherited, kVisible, kHidden };

// The visibility that a declaration's value gives; nullopt for a value that is none, which
// a browser ignores, leaving the declaration before it in force.
std::optional<Visibility> VisibilityValue(std::string_view value) {
    if (value == "visible" || value == "initial") {
        return Visibility::kVisible;
    }
    if (value == "hidden" || value == "collapse") {
        return Visibility::kHidden;
    }
    if (value == "inherit" || value == "unset" || value == "revert" || value == "revert-layer") {
        return Visibility::kInherited;
    }
    return std::nullopt;
}

// What an inline style says of how its element shows.
struct InlineStyle {
    bool display_none = false;  // the element and all it holds take no place
    Visibility visibility = Visibility::kInherited;
};

// The last declaration of a property is the one in force, unless an earlier one is
// "!important" and it is not. Values of `display` are too many to tell the valid ones: any
// value after "none" shows the element.
InlineStyle ReadInlineStyle(std::string_view style) {
    InlineStyle read;
    bool display_important = false;
    bool visibility_important = false;
    for (const std::string& text : DeclarationTexts(style)) {
        const StyleDeclaration declaration = ReadDeclaration(text);
        if (declaration.property == "display" && !declaration.value.empty() &&
            (declaration.important || !display_important)) {
            read.display_none = declaration.value == "none";
            display_important = declaration.important;
        } else if (declaration.property == "visibility" &&
                   (declaration.important || !visibility_important)) {
            if (const auto visibility = VisibilityValue(declaration.value)) {
                read.visibility = *visibility;
                visibility_important = declaration.important;
            }
        }
    }
    return read;
}

// How an element shows: not at all (left out with all it holds), or in its place with its own
// text unseen (visibility:hidden, which a part of it may undo), or seen.
enum class Showing { kLeftOut, kUnseen, kSeen };

Showing ShowingOf(const GumboNode* element, bool leave_out_frame, bool in_sectioning,
                  bool parent_unseen) {
    const GumboElement& e = element->v.element;
    if (kUnreadTags[e.tag] || (leave_out_frame && IsPageFrame(e.tag, in_sectioning))) {
        return Showing::kLeftOut;
    }
    const Showing inherited = parent_unseen ? Showing::kUnseen : Showing::kSeen;
    if (e.attributes.length == 0) {
        return inherited;
    }
    if (HasAttribute(element, "hidden") || HasAttribute(element, "data-tolvane-ignore") ||
        AsciiLowerCase(AttributeValue(element, "aria-hidden")) == "true") {
        return Showing::kLeftOut;
    }
    const InlineStyle style = ReadInlineStyle(AttributeValue(element, "style"));
    if (style.display_none) {
        return Showing::kLeftOut;
    }
    switch (style.visibility) {
        case Visibility::kVisible:
            return Showing::kSeen;
        case Visibility::kHidden:
            return Showing::kUnseen;
        case Visibility::kInherited:
            break;
    }
    return inherited;
}

// Whether a list of words apart by whitespace (an attribute such as rel) holds `word`.
bool HoldsWord(std::string_view words, std::string_view word) {
    std::size_t at = 0;
    while ((at = words.find(word, at)) != std::string_view::npos) {
        const std::size_t end = at + word.size();
        if ((at == 0 || IsHtmlWhitespace(words[at - 1])) &&
            (end == words.size() || IsHtmlWhitespace(words[end]))) {
            return true;
        }
        at = end;
    }
    return false;
}

// What a page's tree offers as its main content, and the page's own facts.
struct PageOutline {
    const GumboNode* html = nullptr;
    const GumboNode* head = nullptr;
    const GumboNode* body = nullptr;
    const GumboNode* main = nullptr;       // the first <main>
    const GumboNode* role_main = nullptr;  // the first element with role="main"
    const GumboNode* article = nullptr;    // the first <article>
    int articles = 0;
    const GumboNode* description = nullptr;  // the first <meta name="description">
    const GumboNode* refresh = nullptr;      // the first <meta http-equiv="refresh">
    const GumboNode* canonical = nullptr;    // the first <link rel="canonical">

    static void KeepFirst(const GumboNode*& first, const GumboNode* element) {
        first = first != nullptr ? first : element;
    }

    void Note(const GumboNode* element) {
        const GumboElement& e = element->v.element;
        if (e.tag_namespace != GUMBO_NAMESPACE_HTML) {
            return;
        }
        switch (e.tag) {
            case GUMBO_TAG_HTML:
                KeepFirst(html, element);
                break;
            case GUMBO_TAG_HEAD:
                KeepFirst(head, element);
                break;
            case GUMBO_TAG_BODY:
                KeepFirst(body, element);
                break;
            case GUMBO_TAG_MAIN:
                KeepFirst(main, element);
                break;
            case GUMBO_TAG_ARTICLE:
                KeepFirst(article, element);
                ++articles;
                break;
            case GUMBO_TAG_META:
                if (AsciiLowerCase(AttributeValue(element, "name")) == "description") {
                    KeepFirst(description, element);
                } else if (AsciiLowerCase(CollapseWhitespace(
                               AttributeValue(element, "http-equiv"))) == "refresh") {
                    KeepFirst(refresh, element);
                }
                break;
            case GUMBO_TAG_LINK:
                if (HoldsWord(AsciiLowerCase(AttributeValue(element, "rel")), "canonical")) {
                    KeepFirst(canonical, element);
                }
                break;
            default:
                break;
        }
        if (role_main == nullptr && e.attributes.length > 0 &&
            AsciiLowerCase(CollapseWhitespace(AttributeValue(element, "role"))) == "main") {
            role_main = element;
        }
    }

    // The main content, and whether the page's frame (nav, header ...) is still in it.
    const GumboNode* Content(bool& leave_out_frame) const {
        leave_out_frame = false;
        if (main != nullptr) {
            return main;
        }
        if (role_main != nullptr) {
            return role_main;
        }
        if (articles == 1) {
            return article;
        }
        leave_out_frame = true;
        return body;
    }
};

PageOutline OutlineOf(const GumboNode* document) {
    PageOutline outline;
    ForEachElement(document, [&outline](const GumboNode* element) { outline.Note(element); });
    return outline;
}

// Whether `node`, before a heading in the element around it, is content there that the heading
// follows: text, another heading, or an element that holds more than whitespace and comments.
// Empty elements are anchors for links (Sphinx's <span id="label"></span>), not content.
bool IsContentBeforeHeading(const GumboNode* node) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
        return true;
    }
    if (node->type != GUMBO_NODE_ELEMENT) {
        return false;
    }
    const GumboElement& element = node->v.element;
    if (IsHeading(element.tag) || IsLinkedTerm(node, element.tag)) {
        return true;
    }
    for (unsigned i = 0; i < element.children.length; ++i) {
        const GumboNodeType type = Child(element.children, i)->type;
        if (type != GUMBO_NODE_WHITESPACE && type != GUMBO_NODE_COMMENT) {
            return true;
        }
    }
    return false;
}

// Whether the content of `element` starts with its child `child`. Looks back from the child, so
// that each heading looks at the siblings since the content before it only.
bool StartsWith(const GumboNode* element, const GumboNode* child) {
    const GumboVector& children = element->v.element.children;
    for (std::size_t i = child->index_within_parent; i-- > 0;) {
        if (IsContentBeforeHeading(Child(children, static_cast<unsigned>(i)))) {
            return false;
        }
    }
    return true;
}

// Whether the parser made `element` again from a tag it had read before. An <a> left open (the
// <a id="x"/> of XHTML read as HTML, where "/>" closes nothing) is opened anew, its id and all,
// around the text that follows and in the next section's heading, up to the next <a>. The id
// of such a copy points at the first, in an earlier section.
bool IsParserCopy(const GumboNode* element) {
    return (element->parse_flags & (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                    GUMBO_INSERTION_ADOPTION_AGENCY_CLONED)) != 0;
}

// The id of the first <a> inside `heading` that has an id or a name and is the page's own
// rather than a parser's copy, or "".
std::string_view AnchorIdInside(const GumboNode* heading) {
    std::string_view id;
    ForEachElement(heading, [&id](const GumboNode* element) {
        if (id.empty() && IsHtmlElement(element, GUMBO_TAG_A) && !IsParserCopy(element)) {
            id = AttributeValue(element, "id");
            id = id.empty() ? AttributeValue(element, "name") : id;
        }
    });
    return id;
}

// The id of the element that `heading` starts: the nearest <section> or <div> around it with an
// id whose content starts with the heading, through wrappers that hold the heading first
// (DocBook's <div class="sect1" id="x"><div class="titlepage"><div><div><h2>); "" for none.
std::string_view IdOfElementStarted(const GumboNode* heading) {
    const GumboNode* inner = heading;
    for (const GumboNode* outer = heading->parent;
         (IsHtmlElement(outer, GUMBO_TAG_SECTION) || IsHtmlElement(outer, GUMBO_TAG_DIV)) &&
         StartsWith(outer, inner);
         inner = outer, outer = outer->parent) {
        if (const std::string_view id = AttributeValue(outer, "id"); !id.empty()) {
            return id;
        }
    }
    return {};
}

// What page.html#id points at to show `heading`: its own id, else that of an anchor inside it,
// else that of the element it starts. Never an id of content before it: a link to that would
// land on the section above.
std::string_view SectionId(const GumboNode* heading) {
    if (const std::string_view own = AttributeValue(heading, "id"); !own.empty()) {
        return own;
    }
    if (const std::string_view anchor = AnchorIdInside(heading); !anchor.empty()) {
        return anchor;
    }
    return IdOfElementStarted(heading);
}

// Whether `link` (its own text `unseen` or not) shows a word: a mark ("¶", "#", "§", a link
// symbol) or an icon alone shows none. Text that the page hides ("Link to this section" for
// screen readers only) is not shown.
bool ShowsAWord(const GumboNode* link, bool unseen) {
    struct Step {
        const GumboNode* node;
        bool unseen;
    };
    std::string shown;
    std::vector<Step> pending = {{link, unseen}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (IsText(step.node)) {
            if (!step.unseen) {
                shown.append(step.node->v.text.text).push_back(' ');
            }
            continue;
        }
        if (step.node->type != GUMBO_NODE_ELEMENT) {
            continue;
        }
        const Showing showing = step.node == link ? (unseen ? Showing::kUnseen : Showing::kSeen)
                                                  : ShowingOf(step.node, false, false, step.unseen);
        const GumboVector& children = step.node->v.element.children;
        for (unsigned i = children.length; i-- > 0 && showing != Showing::kLeftOut;) {
            pending.push_back({Child(children, i), showing == Showing::kUnseen});
        }
    }
    bool any = false;
    ForEachFoldedWord(shown, [&any](std::string_view) { any = true; });
    return any;
}

// A link in a heading back to the heading itself that is an anchor rather than the heading's
// own words: one that shows no word (the "¶" that documentation generators add, an icon), or
// one after the heading's text ("Title <a href=#title>Link to this section</a>"). One that
// starts the heading with words is part of its text: Sphinx heads a module's page
// "<a href="#module-json"><code>json</code></a> — JSON encoder and decoder".
bool IsAnchorToItself(const GumboNode* link, bool unseen, std::string_view id, bool after_text) {
    const std::string_view href = AttributeValue(link, "href");
    return !id.empty() && href.size() == id.size() + 1 && href.front() == '#' &&
           href.substr(1) == id && (after_text || !ShowsAWord(link, unseen));
}

// Text appended with every run of whitespace made one blank, none at the ends: the blank
// waits until a word follows.
class CollapsingText {
  public:
    explicit CollapsingText(std::string* target) : target_(target) {}

    void Append(std::string_view text) {
        for (const char c : text) {
            if (IsHtmlWhitespace(c)) {
                blank_ = true;
                continue;
            }
            if (blank_ && !target_->empty()) {
                *target_ += ' ';
            }
            blank_ = false;
            *target_ += c;
        }
    }
    void Separate() { blank_ = true; }

  private:
    std::string* target_;
    bool blank_ = false;
};

// Cuts the main content into sections as it walks it in tree order.
class SectionWriter {
  public:
    explicit SectionWriter(std::vector<PageSection>& sections) : sections_(sections) {
        sections_.emplace_back();
        Into(&sections_.back().text);
    }

    void Walk(const GumboNode* content, bool leave_out_frame) {
        struct Step {
            const GumboNode* node;
            bool leaving;
            bool unseen;  // in an element whose text is hidden (visibility:hidden)
        };
        std::vector<Step> pending = {{content, false, false}};
        while (!pending.empty()) {
            const Step step = pending.back();
            pending.pop_back();
            const GumboNode* node = step.node;
            if (IsText(node)) {
                // Unseen text keeps its place on the page, between the words on either side.
                step.unseen ? out_.Separate() : AppendText(node->v.text.text);
                continue;
            }
            if (node->type != GUMBO_NODE_ELEMENT) {
                continue;
            }
            const GumboTag tag = node->v.element.tag;
            if (step.leaving) {
                Leave(node, tag);
                continue;
            }
            const Showing showing =
                ShowingOf(node, leave_out_frame, sectioning_depth_ > 0, step.unseen);
            if (showing == Showing::kLeftOut) {
                Separate(node, tag);  // a block left out still stands between words
                continue;
            }
            const bool unseen = showing == Showing::kUnseen;
            if (node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
                !Enter(node, tag, unseen)) {
                continue;
            }
            pending.push_back({node, true, unseen});
            const GumboVector& children = node->v.element.children;
            for (unsigned i = children.length; i-- > 0;) {
                pending.push_back({Child(children, i), false, unseen});
            }
        }
    }

  private:
    void Into(std::string* target) { out_ = CollapsingText(target); }

    // Appends a text node's words; those of a link in a section's text count as link bytes.
    void AppendText(std::string_view text) {
        PageSection& section = sections_.back();
        const std::size_t before = section.text.size();
        out_.Append(text);
        if (heading_ == nullptr && links_open_ > 0 && section.text.size() > before) {
            // Not the blank that the link's first word brings before it.
            const bool blank = before > 0 && section.text[before] == ' ';
            section.link_bytes += section.text.size() - before - (blank ? 1 : 0);
        }
    }

    static bool IsLink(const GumboNode* element, GumboTag tag) {
        return tag == GUMBO_TAG_A && element->v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
               HasAttribute(element, "href");
    }

    // False when the element's content is no part of the text. A heading whose own text is
    // unseen heads no section, as a hidden one does not.
    bool Enter(const GumboNode* element, GumboTag tag, bool unseen) {
        sectioning_depth_ += IsSectioning(tag) ? 1 : 0;
        if (heading_ == nullptr && !unseen && (IsHeading(tag) || IsLinkedTerm(element, tag))) {
            heading_ = element;
            heading_id_ = SectionId(element);
            PageSection& section = sections_.emplace_back();
            section.level = IsHeading(tag) ? tag - GUMBO_TAG_H1 + 1 : kLinkedTermLevel;
            section.id = heading_id_.size() <= kMaxSectionIdBytes ? heading_id_ : "";
            Into(&section.heading);
            return true;
        }
        // The whole id tells its anchor, kept in the section or not.
        if (heading_ != nullptr && tag == GUMBO_TAG_A &&
            IsAnchorToItself(element, unseen, heading_id_, !sections_.back().heading.empty())) {
            return false;
        }
        links_open_ += IsLink(element, tag) ? 1 : 0;
        Separate(element, tag);
        return true;
    }

    void Leave(const GumboNode* element, GumboTag tag) {
        sectioning_depth_ -=
            element->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && IsSectioning(tag) ? 1 : 0;
        links_open_ -= IsLink(element, tag) ? 1 : 0;
        if (element == heading_) {
            heading_ = nullptr;
            PageSection& section = sections_.back();
            section.heading = ShortenedText(section.heading, kMaxHeadingCharacters);
            Into(&section.text);
        } else {
            Separate(element, tag);
        }
    }

    void Separate(const GumboNode* element, GumboTag tag) {
        if (element->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && kSeparatingTags[tag]) {
            out_.Separate();
        }
    }

    std::vector<PageSection>& sections_;
    const GumboNode* heading_ = nullptr;  // the heading being read, if any
    std::string_view heading_id_;         // its id, however long
    int sectioning_depth_ = 0;            // <article> and <section> elements open
    int links_open_ = 0;                  // <a href> elements open
    CollapsingText out_{nullptr};
};

// `lang` trimmed when it looks like a language tag ("en", "zh-Hant-TW"), else "".
std::string LanguageTag(std::string_view lang) {
    std::string tag = CollapseWhitespace(lang);
    const bool looks_so = tag.size() <= kMaxLanguageTagBytes &&
                          AsciiLowerCase(tag).find_first_not_of(
                              "abcdefghijklmnopqrstuvwxyz0123456789-") == std::string::npos;
    return looks_so ? tag : std::string();
}

// The address in a refresh's content ("5; url='next.html'", or "0; next.html" as browsers also
// take it), "" when it names none (a page that reloads itself).
std::string RefreshAddress(std::string_view content) {
    const std::size_t semicolon = content.find_first_of(";,");
    if (semicolon == std::string_view::npos) {
        return "";
    }
    std::string_view address = content.substr(semicolon + 1);
    address.remove_prefix(std::min(address.find_first_not_of(" \t\n\f\r"), address.size()));
    if (AsciiLowerCase(address.substr(0, 3)) == "url") {
        const std::size_t equals = address.find_first_not_of(" \t\n\f\r", 3);
        if (equals != std::string_view::npos && address[equals] == '=') {
            address = address.substr(equals + 1);
        }
    }
    std::string trimmed = CollapseWhitespace(address);
    if (!trimmed.empty() && (trimmed.front() == '\'' || trimmed.front() == '"')) {
        const char quote = trimmed.front();
        trimmed.erase(0, 1);
        trimmed.erase(std::min(trimmed.find(quote), trimmed.size()));
    }
    return trimmed;
}

// Where the page sends its readers instead of itself, bounded; "" for nowhere.
std::string ReferenceOf(const PageOutline& outline) {
    std::string address;
    if (outline.refresh != nullptr) {
        address = RefreshAddress(AttributeValue(outline.refresh, "content"));
    }
    if (address.empty() && outline.canonical != nullptr) {
        address = CollapseWhitespace(AttributeValue(outline.canonical, "href"));
    }
    return address.size() <= kMaxReferenceBytes ? address : std::string();
}

PageText TextOfOutline(const PageOutline& outline) {
    PageText text;
    text.refers_to = ReferenceOf(outline);
    if (outline.html != nullptr) {
        text.lang = LanguageTag(AttributeValue(outline.html, "lang"));
    }
    if (outline.description != nullptr) {
        text.description =
            ShortenedText(CollapseWhitespace(AttributeValue(outline.description, "content")),
                          kMaxDescriptionCharacters);
    }
    SectionWriter writer(text.sections);
    bool leave_out_frame = false;
    if (const GumboNode* content = outline.Content(leave_out_frame)) {
        writer.Walk(content, leave_out_frame);
    }
    return text;
}

// The text of the page whose characters are `text`: UTF-8 once `encoding_known`, else as its
// bytes and declaration tell, which a rare page needs parsed a second time for.
PageText TextOfCharacters(PageReader::Arena& arena, std::string_view text, bool encoding_known) {
    ResetArena(arena);
    const GumboParse parse(arena, text);
    const PageOutline outline = OutlineOf(parse.Document());
    if (!encoding_known && outline.head != nullptr) {
        if (const std::string legacy = LegacyEncodingOf(outline.head, text); !legacy.empty()) {
            return TextOfCharacters(arena, ConvertToUtf8(text, legacy), true);
        }
    }
    return TextOfOutline(outline);
}

// Where the page's first "</h1" ends (after its ">"); npos without one.
std::size_t EndOfFirstH1(std::string_view page) {
    for (std::size_t at = page.find("</"); at != std::string_view::npos;
         at = page.find("</", at + 2)) {
        if (at + 3 < page.size() && (page[at + 2] | 0x20) == 'h' && page[at + 3] == '1') {
            const std::size_t end = page.find('>', at);
            return end == std::string_view::npos ? end : end + 1;
        }
    }
    return std::string_view::npos;
}

// True when the main content that a page's beginning shows (`outline`) is the whole page's
// whatever follows (`rest`): its first <main>, or an element with role="main" when no "<main"
// stands anywhere after it either.
bool MainContentSettled(const PageOutline& outline, std::string_view rest) {
    if (outline.main != nullptr) {
        return true;
    }
    if (outline.role_main == nullptr) {
        return false;
    }
    for (std::size_t at = rest.find('<'); at != std::string_view::npos;
         at = rest.find('<', at + 1)) {
        if (StartsWithNoCase(rest.substr(at + 1), "main")) {
            return false;
        }
    }
    return true;
}

// MainContentSettled for the page whose beginning is `leading` and whose rest is `rest`.
bool LeadingPartSettlesMainContent(PageReader::Arena& arena, std::string_view leading,
                                   std::string_view rest) {
    const MarkedText marked(leading);
    CheckNesting(marked.Text());
    ResetArena(arena);
    const GumboParse parse(arena, marked.Text());
    return MainContentSettled(OutlineOf(parse.Document()), rest);
}

PageLimitError OverSize() {
    return PageLimitError("more than " + std::to_string(kMaxParsedPageBytes >> 20) +
                          " MiB to parse");
}

}  // namespace

PageText PageReader::TextOf(std::string_view page) {
    const MarkedText marked(page);
    if (marked.Text().size() > kMaxParsedPageBytes) {
        throw OverSize();
    }
    CheckNesting(marked.Text());
    return TextOfCharacters(*arena_, marked.Text(), marked.HasMark());
}

PageText PageReader::ReadText(const std::string& path) {
    FileReader file(path);
    ReadWhole(file, path);
    return TextOfPage(path, bytes_);
}

PageText PageReader::ReadTextToFirstH1(const std::string& path) {
    FileReader file(path);
    ReadWhole(file, path);
    const std::size_t cut = EndOfFirstH1(bytes_);
    if (cut != std::string::npos) {
        const std::string_view leading = std::string_view(bytes_).substr(0, cut);
        try {
            if (LeadingPartSettlesMainContent(*arena_, leading,
                                              std::string_view(bytes_).substr(cut))) {
                PageText text = TextOf(leading);
                if (std::any_of(text.sections.begin(), text.sections.end(),
                                [](const PageSection& section) { return section.level == 1; })) {
                    return text;
                }
            }
        } catch (const PageLimitError&) {
            // The whole page tells, below.
        }
    }
    return TextOfPage(path, bytes_);
}

PageText PageReader::ReadText(const std::string& path, const FileIdentity& listed) {
    return TextOfPage(path, ReadPageBytes(path, listed));
}

std::string_view PageReader::ReadPageBytes(const std::string& path, const FileIdentity& listed) {
    FileReader file(path, listed);
    ReadWhole(file, path);
    return bytes_;
}

PageText PageReader::TextOfPage(const std::string& path, std::string_view page) {
    try {
        return TextOf(page);
    } catch (const PageLimitError& error) {
        ThrowNamingPage(path, error);
    }
}

void PageReader::ReadWhole(FileReader& file, const std::string& path) {
    bytes_.clear();
    // Never more than one byte past the limit: that byte tells that the page goes beyond it.
    std::size_t wanted = kFirstReadBytes;
    while (file.ReadMore(bytes_, wanted)) {
        wanted = std::min(bytes_.size(), kMaxParsedPageBytes + 1 - bytes_.size());
        if (wanted == 0) {
            ThrowNamingPage(path, OverSize());
        }
    }
}

}  // namespace tolvane
