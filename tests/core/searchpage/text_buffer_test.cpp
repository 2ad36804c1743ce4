/*
 * Tests TextBuffer and LineWriter. Loading a file turns every lone CR, lone LF and CR LF into CR
 * LF and keeps only the bytes before the first NUL. A failed load leaves the old text and throws
 * an Error that names the path. Lines are counted and appended around CR LF breaks, saving writes
 * the bytes as they are, and running out of memory becomes an Error. LineWriter streams pieces
 * through a StringSink into a string it is told was already written, and follows the same append
 * rule as TextBuffer.
 */
#include "core/searchpage/text_buffer.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "core/files/error.h"
#include "tests/support/fault_env.h"

namespace tolvane {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempFolder;

// One file's bytes and the text the buffer must hold after loading them.
struct LoadCase {
    std::string file;
    std::string text;
};

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, MakesEveryLineBreakCrLfAndStopsAtNul) {
    TempFolder dir;
    PutFile(dir / "t.txt", GetParam().file);
    TextBuffer buffer;
    // Text set before the load shows that the load replaces it: the empty file must leave "", not
    // "former".
    buffer.SetText("former");
    buffer.LoadFromFile(dir / "t.txt");
    EXPECT_EQ(buffer.Text(), GetParam().text);
}

// Each break counts on its own: "a\n\rb" is LF then CR, so it becomes two CR LF, and "\r\r\n\n" is
// a lone CR, a CR LF and a lone LF, three in all. The strings with a NUL need an explicit length,
// or they would end at the NUL; "a\nb\0c\nd" loads as "a\r\nb".
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(LoadCase{"", ""}, LoadCase{"a", "a"}, LoadCase{"a\r\nb\r\n", "a\r\nb\r\n"},
                      LoadCase{"a\nb\n", "a\r\nb\r\n"}, LoadCase{"a\rb\r", "a\r\nb\r\n"},
                      LoadCase{"a\n\rb", "a\r\n\r\nb"}, LoadCase{"\r\r\n\n", "\r\n\r\n\r\n"},
                      LoadCase{" a \t", " a \t"}, LoadCase{std::string("a\nb\0c\nd", 7), "a\r\nb"},
                      LoadCase{std::string("\0a", 2), ""}));

TEST(TextBufferTest, FailedLoadKeepsTheTextAndNamesTheFile) {
    TempFolder dir;
    TextBuffer buffer;
    buffer.SetText("kept\r\n");
    try {
        buffer.LoadFromFile(dir / "missing.txt");
        FAIL() << "no error";
    } catch (const Error& error) {
        // The message quotes the path and then adds the system's reason.
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + (dir / "missing.txt") + "\". No such file or directory");
    }
    // The throw left the earlier text in place.
    EXPECT_EQ(buffer.Text(), "kept\r\n");
}

// Only CR LF counts as a break, and a final break adds no line. SetText converts nothing, so
// "a\nb\r" holds one line, and in "a\r\r\n" the first CR is just a character of that line.
TEST(TextBufferTest, CountsLinesWithoutTheEmptyPieceAfterAFinalBreak) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},       {"a", 1},      {"a\r\n", 1},  {"a\r\n\r\n", 2},
        {"\r\n", 1},   {"a\r\nb", 2}, {"a\nb\r", 1},  // set text keeps lone breaks
        {"a\r\r\n", 1}};
    for (const auto& [text, lines] : cases) {
        TextBuffer buffer;
        buffer.SetText(text);
        EXPECT_EQ(buffer.LineCount(), lines) << ::testing::PrintToString(text);
    }
}

TEST(TextBufferTest, AppendLineEndsTheLineBeforeOrItself) {
    // The rule these cases show: on empty text, or text ending in CR LF, the line goes in with CR
    // LF after it; otherwise CR LF goes before it and nothing after. "a\r" does not end in CR LF,
    // so it gets "a\r\r\nL".
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"", "L", "L\r\n"}, {"a\r\n", "L", "a\r\nL\r\n"}, {"a", "L", "a\r\nL"}, {"a", "", "a\r\n"},
        {"", "", "\r\n"},   {"a\r", "L", "a\r\r\nL"},
    };
    for (const auto& [before, line, after] : cases) {
        TextBuffer buffer;
        buffer.SetText(before);
        buffer.AppendLine(line);
        EXPECT_EQ(buffer.Text(), after) << ::testing::PrintToString(before);
    }
}

TEST(TextBufferTest, AppendsItsOwnLines) {
    TextBuffer buffer;
    buffer.SetText("one\r\ntwo");
    // The view points into the buffer's own text, which appending may reallocate; the result must
    // match a copy of "one" taken first.
    buffer.AppendLine(std::string_view(buffer.Text()).substr(0, 3));
    EXPECT_EQ(buffer.Text(), "one\r\ntwo\r\none");
    // Appending itself must use the three lines it held before the call. By the rule above each
    // one, "one", "two", "one", gets CR LF before it, because the text never ends in a break.
    buffer.AppendLinesOf(buffer);
    EXPECT_EQ(buffer.Text(), "one\r\ntwo\r\none\r\none\r\ntwo\r\none");
}

// The empty target takes "x…x\r\n", then the empty line as "\r\n", then "end\r\n". The 10000-byte
// line checks that no line is split or cut.
TEST(TextBufferTest, AppendLinesOfCopiesLongLinesWhole) {
    const std::string long_line(10000, 'x');
    TextBuffer source;
    source.SetText(long_line + "\r\n\r\nend");
    TextBuffer target;
    target.AppendLinesOf(source);
    EXPECT_EQ(target.Text(), long_line + "\r\n\r\nend\r\n");
}

TEST(TextBufferTest, SavesExactlyItsBytes) {
    TempFolder dir;
    TextBuffer buffer;
    // A lone LF and a NUL are written out unchanged, since SetText converts nothing.
    buffer.SetText(std::string("a\r\nb\n\0c", 7));
    buffer.SaveToFile(dir / "out.js");
    EXPECT_EQ(GetFile(dir / "out.js"), std::string("a\r\nb\n\0c", 7));
    buffer.Clear();
    EXPECT_EQ(buffer.Text(), "");
    EXPECT_EQ(buffer.LineCount(), 0u);
}

// A streamed text is appended in pieces; the rule must see a CR LF that two pieces make
// together, and a writer that starts on a text written before must go on as if it had written it.
TEST(LineWriterTest, FollowsTheAppendRuleAcrossPieces) {
    const struct {
        std::string written_before;
        std::vector<std::string> pieces;
        std::string text;
    } cases[] = {
        {"", {"a\r", "\n"}, "a\r\nL\r\n"},
        {"", {"a\r", "", "\n"}, "a\r\nL\r\n"},
        {"", {"a", "\r\n", "\n"}, "a\r\n\n\r\nL"},
        {"", {"\n"}, "\n\r\nL"},
        {"", {""}, "L\r\n"},
        {"x\r", {"\n"}, "x\r\nL\r\n"},
        {"x\r\n", {}, "x\r\nL\r\n"},
        {"x", {}, "x\r\nL"},
        {"\r", {"\n"}, "\r\nL\r\n"},
    };
    for (const auto& c : cases) {
        // The writer is given the text already in the string, so it can tell whether that text
        // ends in CR LF. In {"x\r", {"\n"}} the piece completes the break, so "L" gets CR LF after
        // it. In {"a", "\r\n", "\n"} the text ends in a lone LF, so "L" gets one before it.
        std::string text = c.written_before;
        StringSink sink(text);
        LineWriter writer(sink, text);
        for (const std::string& piece : c.pieces) {
            writer.AppendText(piece);
        }
        writer.AppendLine("L");
        EXPECT_EQ(text, c.text) << ::testing::PrintToString(c.pieces);
    }
}

TEST(TextBufferTest, RunningOutOfMemoryIsTextExceedsMemoCapacity) {
    TextBuffer buffer;
    buffer.SetText("a");
    try {
        // No buffer can reserve max_size bytes, so this must fail and report the memo capacity
        // message.
        buffer.Reserve(std::string().max_size());
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Text exceeds memo capacity");
    }
    EXPECT_EQ(buffer.Text(), "a");
    // ReportingOutOfMemory turns a std::bad_alloc from the callable into an Error.
    EXPECT_THROW(ReportingOutOfMemory([] { throw std::bad_alloc(); }), Error);
}

}  // namespace
}  // namespace tolvane
