// Reads fuzzed bytes as a web page's searchable text, in memory and from a file. Whatever the
// bytes: every text is valid UTF-8 with its whitespace collapsed (single blanks, none at either
// end, no other whitespace), the first section is the one before any heading (level 0, no
// heading, no id) and every other one a heading's (level 1 to 6), and the file gives what the
// bytes in memory give. A page over the reader's limits is refused from the file too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/text_file.h"
#include "core/site/page_reader.h"
#include "core/site/page_text.h"
#include "core/site/text_encoding.h"
#include "core/text/encodings.h"
#include "fuzz/fuzz_rules.h"
#include "tests/support/fault_env.h"

namespace {

using tolvane::fuzz::Require;

void CheckText(std::string_view text) {
    Require(tolvane::IsValidUtf8(text, false), "text is UTF-8");
    Require(text.empty() || (text.front() != ' ' && text.back() != ' '), "text trimmed");
    Require(text.find("  ") == std::string_view::npos, "blanks collapsed");
    for (const char c : text) {
        Require(c == ' ' || !tolvane::IsHtmlWhitespace(c), "no whitespace but blanks");
    }
}

void CheckPageText(const tolvane::PageText& text) {
    CheckText(text.lang);
    CheckText(text.description);
    Require(!text.sections.empty(), "section 0 always there");
    const tolvane::PageSection& first = text.sections.front();
    Require(first.level == 0 && first.heading.empty() && first.id.empty(),
            "section 0 has no heading");
    for (const tolvane::PageSection& section : text.sections) {
        Require(&section == &first || (section.level >= 1 && section.level <= 6) ||
                    section.level == tolvane::kLinkedTermLevel,
                "headings are h1 to h6 or a defined term");
        CheckText(section.heading);
        CheckText(section.text);
        Require(tolvane::IsValidUtf8(section.id, false), "id is UTF-8");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tolvane::testing::TempFolder folder;
    static tolvane::PageReader reader;
    const std::string page(reinterpret_cast<const char*>(data), size);
    const std::string path = folder / "page.html";
    tolvane::WriteText(path, page);
    tolvane::PageText in_memory;
    try {
        in_memory = reader.TextOf(page);
    } catch (const tolvane::PageLimitError&) {
        bool refused = false;
        try {
            reader.ReadText(path);
        } catch (const tolvane::PageLimitError&) {
            refused = true;
        }
        Require(refused, "a page over the limits is refused from a file too");
        return 0;
    }
    CheckPageText(in_memory);
    Require(reader.ReadText(path) == in_memory, "the file gives what the bytes give");
    return 0;
}
