#include "core/searchpage/script_assembly.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "core/fulltext/local_pages.h"
#include "core/text/encodings.h"

namespace tolvane {
namespace {

constexpr std::string_view kHeadingTemplate = "system/heading.txt";
constexpr std::string_view kCountLineStart = "Keyword [0] = ";
constexpr std::string_view kCaptionLineStart = "Keyword [";
constexpr std::string_view kLinkLineStart = "Address [";
constexpr std::string_view kValueStart = "] = \"";
constexpr std::string_view kValueEnd = "\"";
// The line that names the full-text index's build (its folder in tolvane-index/).
constexpr std::string_view kIndexBuildLineStart = "var TolvaneIndexBuild = \"";
constexpr std::string_view kIndexBuildLineEnd = "\";";
constexpr std::string_view kStatementStart = "MsgBox.document.write('";
constexpr std::string_view kTagSeparator = " '+ ' ";
constexpr std::string_view kStatementEnd = "<hr>');";

void AppendDecimal(std::string& out, std::size_t number) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

// `text` as the inside of a script string closed by `quote`: the backslash and the quote
// itself are written with a backslash in front, so a caption can never end the string early.
void AppendEscaped(std::string& out, std::string_view text, char quote) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' || text[i] == quote) {
            out.append(text.substr(run, i - run)).push_back('\\');
            run = i;
        }
    }
    out.append(text.substr(run));
}

// Whether `text` holds a backslash or `quote`; most texts hold neither, and two fast searches
// spare them the walk byte by byte.
bool NeedsEscape(std::string_view text, char quote) {
    return text.find('\\') != std::string_view::npos || text.find(quote) != std::string_view::npos;
}

// The same as a view: `text` itself when it needs no escape, else the escaped copy made in
// `scratch`.
std::string_view Escaped(std::string_view text, char quote, std::string& scratch) {
    if (!NeedsEscape(text, quote)) {
        return text;
    }
    scratch.clear();
    AppendEscaped(scratch, text, quote);
    return scratch;
}

// A caption or a link as the inside of a double-quoted script string: in UTF-8 (a text that is
// not is read as Windows-1252 and converted) and escaped. A view of `text` itself when it needs
// neither, else of a copy in one of the scratch texts.
std::string_view ScriptValue(std::string_view text, std::string& converted, std::string& escaped) {
    return Escaped(AsUtf8(text, converted), '"', escaped);
}

// `digits`, a decimal number, made one larger: cheaper than writing each item's index anew.
void IncrementDecimal(std::string& digits) {
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
}

// What one look at an item's line tells: where its first "=" stands (npos: none), and whether
// it is plain, both of its cells script values as they are (no '"' or backslash, UTF-8).
struct ItemLineLook {
    std::size_t equals = std::string_view::npos;
    bool plain = false;
};

// One pass over the line, sixteen bytes at a time where the processor has SSE2 (every x86-64
// does): a million lines are looked at once each instead of once for each question.
ItemLineLook LookAtItemLine(std::string_view line) {
    std::size_t equals = std::string_view::npos;
    bool escapes = false;
    bool ascii = true;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i equal_sign = _mm_set1_epi8('=');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= line.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
        const int equal_signs = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, equal_sign));
        if (equals == std::string_view::npos && equal_signs != 0) {
            equals =
                i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(equal_signs)));
        }
        escapes = escapes || _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote),
                                                            _mm_cmpeq_epi8(bytes, backslash))) != 0;
        ascii = ascii && _mm_movemask_epi8(bytes) == 0;
    }
#endif
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '=' && equals == std::string_view::npos) {
            equals = i;
        }
        escapes = escapes || c == '"' || c == '\\';
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    return {equals, !escapes && (ascii || IsValidUtf8(line))};
}

// Copies `text` to `at` and gives the end.
char* Put(char* at, std::string_view text) {
    if (!text.empty()) {
        std::memcpy(at, text.data(), text.size());
    }
    return at + text.size();
}

// An item's two lines, put together where the writer sends them from, when they fit there: the
// commonest case, which a million items take a million times.
bool PutItemLines(LineWriter& script, std::string_view index, std::string_view base,
                  const ItemList::ItemCells& cells) {
    constexpr std::size_t kFixedBytes = kCaptionLineStart.size() + kValueStart.size() +
                                        kValueEnd.size() + LineWriter::kLineBreak.size();
    static_assert(kCaptionLineStart.size() == kLinkLineStart.size());
    char* at = script.LinesRoom(2 * (kFixedBytes + index.size()) + cells.caption.size() +
                                base.size() + cells.link.size());
    if (at == nullptr) {
        return false;
    }
    for (const bool link : {false, true}) {
        at = Put(at, link ? kLinkLineStart : kCaptionLineStart);
        at = Put(at, index);
        at = Put(at, kValueStart);
        if (link) {
            at = Put(at, base);
        }
        at = Put(at, link ? cells.link : cells.caption);
        at = Put(at, kValueEnd);
        at = Put(at, LineWriter::kLineBreak);
    }
    script.LinesWritten(at);
    return true;
}

// Two lines per item: "Keyword [i] = "caption"" and "Address [i] = "link"", written out piece by
// piece (so a million items allocate nothing per line).
void AppendItemLines(const ItemList& items, std::string_view link_base, LineWriter& script) {
    const int count = items.ItemCount();
    std::string index = "0";
    std::string converted;
    std::string escaped;
    for (int row = 1; row <= count; ++row) {
        IncrementDecimal(index);
        // The caption and the link are parts of the item's line, which is split at an ASCII
        // "=": one look at the whole line nearly always spares both theirs.
        const std::string_view line = items.ItemLines()[static_cast<std::size_t>(row - 1)];
        const ItemLineLook look = LookAtItemLine(line);
        const ItemList::ItemCells cells = ItemList::ReadBackLine(line, look.equals);
        const std::string_view base =
            link_base.empty() || !IsRelativePathLink(cells.link) ? std::string_view() : link_base;
        if (look.plain && PutItemLines(script, index, base, cells)) {
            continue;
        }
        script.AppendLine(
            {kCaptionLineStart, index, kValueStart,
             look.plain ? cells.caption : ScriptValue(cells.caption, converted, escaped),
             kValueEnd});
        script.AppendLine({kLinkLineStart, index, kValueStart, base,
                           look.plain ? cells.link : ScriptValue(cells.link, converted, escaped),
                           kValueEnd});
    }
}

// MsgBox.document.write(' '+ ' A '+ ' B<hr>'); for the tags lines A and B.
std::string TagsStatement(const LineList& tag_lines) {
    std::string statement(kStatementStart);
    for (std::size_t i = 0; i < tag_lines.size(); ++i) {
        statement.append(kTagSeparator);
        AppendEscaped(statement, tag_lines[i], '\'');
    }
    statement.append(kStatementEnd);
    return statement;
}

// The engine text with the statement right before the first marker, or at its very start
// when it has none.
std::string WithStatement(const std::string& engine, std::string_view statement) {
    std::size_t at = engine.find(kEngineMarker);
    if (at == std::string::npos) {
        at = 0;
    }
    std::string edited;
    edited.reserve(engine.size() + statement.size());
    edited.append(engine, 0, at).append(statement).append(engine, at);
    return edited;
}

}  // namespace

ScriptAssembly::ScriptAssembly(const ScriptInputs& inputs) : items_(*inputs.items) {
    std::string converted;
    std::string escaped;
    link_base_ = ScriptValue(inputs.link_base, converted, escaped);
    ReportingOutOfMemory([&] {
        heading_.LoadTemplateFile(inputs.data_folder + std::string(kHeadingTemplate));
        engine_.LoadTemplateFile(inputs.data_folder + std::string(inputs.engine_template));
        engine_.SetText(WithStatement(engine_.Text(), TagsStatement(inputs.tag_lines)));
    });
}

void ScriptAssembly::WriteTo(ByteSink& script, std::string_view index_build) const {
    ReportingOutOfMemory([&] {
        LineWriter writer(script);
        writer.AppendText(heading_.Text());
        std::string count_line(kCountLineStart);
        AppendDecimal(count_line, static_cast<std::size_t>(items_.ItemCount()));
        writer.AppendLine(count_line);
        AppendItemLines(items_, link_base_, writer);
        if (!index_build.empty()) {
            writer.AppendLine({kIndexBuildLineStart, index_build, kIndexBuildLineEnd});
        }
        writer.AppendLinesOf(engine_.Text());
    });
}

}  // namespace tolvane
