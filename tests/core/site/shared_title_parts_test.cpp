/*
 * Tests WithoutSharedTitleParts, which takes page captions and removes a part nearly all of them
 * share at the start or end. The part is cut only at a separator, and the captions are returned in
 * the same order.
 */
#include "core/site/shared_title_parts.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using Captions = std::vector<std::string>;

TEST(SharedTitlePartsTest, DropsWhatNearlyEveryTitleSharesAtASeparator) {
    // Four of five sharing a part is enough, two of five is not, and two captions are too few at
    // all. When a caption has several separators, only the text after the last one is the shared
    // end. Captions without the part stay whole, and so do captions it would leave empty. Shared
    // words with no separator before them stay.
    const struct {
        const char* what;
        Captions captions;
        Captions expected;
    } cases[] = {
        {"a site's name at the end",
         {"asyncio \xE2\x80\x94 Python 3.11 documentation",
          "json \xE2\x80\x94 Python 3.11 documentation",
          "Index \xE2\x80\x94 Python 3.11 documentation",
          "What's new \xE2\x80\x94 Python 3.11 documentation"},
         {"asyncio", "json", "Index", "What's new"}},
        {"the last of several separators",
         {"a \xE2\x80\x94 b \xE2\x80\x94 Docs", "c \xE2\x80\x94 Docs", "d \xE2\x80\x94 Docs"},
         {"a \xE2\x80\x94 b", "c", "d"}},
        {"at the start, and a page that does not share it keeps its caption",
         {"Shop | Home", "Shop | Cart", "Shop | Help", "Shop | Terms", "About us"},
         {"Home", "Cart", "Help", "Terms", "About us"}},
        {"both ends", {"S: a - T", "S: b - T", "S: c - T"}, {"a", "b", "c"}},
        {"a caption that would be left empty stays",
         {"A | B", "x | B", "y | B", "z | B", " | B"},
         {"A", "x", "y", "z", " | B"}},
        {"shared words without a separator stay",
         {"Apple pie", "Cherry pie", "Plum pie"},
         {"Apple pie", "Cherry pie", "Plum pie"}},
        {"too few share it",
         {"a | S", "b | S", "c | T", "d | U", "e"},
         {"a | S", "b | S", "c | T", "d | U", "e"}},
        {"too few captions", {"a | S", "b | S"}, {"a | S", "b | S"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithoutSharedTitleParts(c.captions), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tolvane
