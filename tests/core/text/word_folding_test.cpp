/*
 * Tests word folding, which lower-cases text, strips accents, spells some letters out and splits
 * at anything that is not part of a word. The expected results come from fixed cases, from shared
 * index-format rows for ForEachSearchWord, and from a comparison against the engine's foldText run
 * in Node.
 */
#include "core/text/word_folding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/text/encodings.h"
#include "tests/support/fault_env.h"
#include "tests/support/index_files.h"

namespace tolvane {
namespace {

using testing::PutFile;
using testing::TempFolder;

// The words of `text` joined by blanks.
std::string FoldedWords(std::string_view text) {
    // Joins the words with single blanks. It also checks that ForEachFoldedWord never passes an
    // empty word.
    std::string words;
    ForEachFoldedWord(text, [&words](std::string_view word) {
        EXPECT_FALSE(word.empty());
        words += words.empty() ? "" : " ";
        words += word;
    });
    return words;
}

// Text with no words gives "". Bytes that are not UTF-8 separate words, and a sequence cut off at
// the end is dropped with nothing in its place.
TEST(WordFoldingTest, GivesTheEnginesWords) {
    const struct {
        const char* name;
        std::string text;
        std::string words;
    } cases[] = {
        {"ASCII case and punctuation", "Hello, World! x86_64", "hello world x86 64"},
        {"dotted names and underscores", "asyncio.sleep() __init__", "asyncio sleep init"},
        {"no words", " .,;-- \t\n ", ""},
        {"accents, composed or combining", "Caf\u00e9 cafe\u0301 \u00c5NGSTR\u00d6M",
         "cafe cafe angstrom"},
        {"letters spelled out", "Stra\u00dfe \u00c6r\u00f8 \u0141\u00f3d\u017a \u00fe\u00e6tta",
         "strasse aero lodz thaetta"},
        {"compatibility forms", "\ufb01le \uff21\uff22\uff23 x\u00b2 \U0001d400", "file abc x2 a"},
        {"a fraction is two numbers", "\u00bd cup", "1 2 cup"},
        {"final sigma as the other", "\u03a3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2",
         "\u03c3\u03b9\u03c3\u03c5\u03c6\u03bf\u03c3"},
        {"dotted capital I", "\u0130stanbul", "istanbul"},
        {"spaces and dashes beyond ASCII separate", "a\u00a0b\u2014c\u3000d", "a b c d"},
        {"invisible characters join", "co\u00adoperate zero\u200bwidth", "cooperate zerowidth"},
        {"symbols separate", "a\U0001f600b \u00a9 2024", "a b 2024"},
        {"ideographs stay one word", "\u65e5\u672c\u8a9e", "\u65e5\u672c\u8a9e"},
        {"Hangul syllables stay whole", "\ud55c\uad6d\uc5b4", "\ud55c\uad6d\uc5b4"},
        {"bytes that are no UTF-8 separate",
         "a\xff"
         "b\xc3(c\xed\xa0\x80"
         "d",
         "a b c d"},
        {"a sequence cut at the end", "ab\xe2\x82", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FoldedWords(c.text), c.words);
    }
}

// The rows that the page's tests check its query words against: Chinese, Japanese and Korean
// cut into pairs, other words as they fold.
TEST(WordFoldingTest, CutsTheIndexsWordsAsThePageCutsAQuerys) {
    // In each row, row[0] is the input and the rest are the expected words, in order.
    for (const std::vector<std::string>& row : testing::IndexFormatCases("search-words")) {
        std::vector<std::string> words;
        ForEachSearchWord(row[0], [&words](std::string_view word) { words.emplace_back(word); });
        EXPECT_EQ(words, std::vector<std::string>(row.begin() + 1, row.end())) << row[0];
    }
}

// The whole table against the engine itself: Node folds a text that holds every tenth code
// point (each between two letters, so that no two characters meet) with the engine's
// foldText, and gives the same words.
TEST(WordFoldingTest, AgreesWithTheEnginesFoldingInNode) {
    // The comparison needs a working node command; without one, the test is skipped rather than
    // failed.
    if (std::system("node --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no node";
    }
    std::string sample = "Ascii Words_and.dots ";
    // Takes every tenth code point from 0x80 up to, but not including, 0x32000: 0x80, 0x8A, 0x94
    // and so on. Surrogates are skipped because they cannot be written as UTF-8. Each one is
    // wrapped in "x" and "y" and followed by a blank.
    for (char32_t code = 0x80; code < 0x32000; code += 10) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        sample += "x";
        AppendUtf8(sample, code);
        sample += "y ";
    }
    TempFolder folder;
    PutFile(folder / "sample.txt", sample);
    // Runs the text of folding.js inside a Function that returns foldText, so the file needs no
    // export of its own. argv[1] is the script's path and argv[2] is the sample's path, both
    // passed in single quotes.
    const std::string script =
        "const fs = require('fs');"
        "const foldText = new Function(fs.readFileSync(process.argv[1], 'utf8') + "
        "'\\nreturn foldText;')();"
        "process.stdout.write(foldText(fs.readFileSync(process.argv[2], 'utf8')).trim());";
    const std::string command = "node -e \"" + script + "\" '" + TOLVANE_SOURCE_DIR +
                                "/page/engine/folding.js' '" + folder.path() + "sample.txt'";
    // pclose, as the deleter, closes the pipe and waits for node on every way out of the test,
    // ASSERT returns included.
    const std::unique_ptr<FILE, decltype(&pclose)> node(popen(command.c_str(), "r"), &pclose);
    ASSERT_TRUE(node);
    std::string folded;
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, node.get())) > 0;) {
        folded.append(buffer, n);
    }
    ASSERT_FALSE(folded.empty());
    // Word by word, so that a difference names the first word where it lies.
    std::vector<std::string> engine_words;
    std::vector<std::string> our_words;
    // Splits at blanks. The loop runs while at <= size and caps a failed find at size, so the text
    // after the last blank is kept as the last word.
    for (std::size_t at = 0; at <= folded.size();) {
        const std::size_t end = std::min(folded.find(' ', at), folded.size());
        engine_words.push_back(folded.substr(at, end - at));
        at = end + 1;
    }
    ForEachFoldedWord(sample, [&](std::string_view word) { our_words.emplace_back(word); });
    // Compares only up to the shorter list, so that a failure names the first word that differs;
    // the sizes are checked after.
    for (std::size_t i = 0; i < std::min(engine_words.size(), our_words.size()); ++i) {
        ASSERT_EQ(our_words[i], engine_words[i]) << "word " << i;
    }
    EXPECT_EQ(our_words.size(), engine_words.size());
}

}  // namespace
}  // namespace tolvane
