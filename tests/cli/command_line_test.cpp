/*
 * Tests ParseCommandLine, which turns an argument vector into a CommandLine (list file, output
 * folder, page texts, style choice, scan settings) or throws UsageError, whose what() text is
 * checked word for word. Each test parses a vector and then reads the fields. Together the tests
 * pin down these rules: short and long spellings with a separate, attached or "=" value are
 * equivalent; the last repeat of an option wins; "--" ends option parsing; help and version stop
 * parsing at once.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using Arguments = std::vector<std::string>;

// With only a list file, every field keeps its default: the output folder is empty and the style
// is the named "Deadhunt" entry rather than a file.
TEST(ParseCommandLineTest, DefaultsWithOnlyAList) {
    const CommandLine line = ParseCommandLine({"items.til"});
    EXPECT_EQ(line.list_file, "items.til");
    EXPECT_EQ(line.output_folder, "");
    EXPECT_EQ(line.title, "Site Search");
    EXPECT_EQ(line.button_caption, "Search");
    EXPECT_FALSE(line.tags_file.has_value());
    EXPECT_EQ(line.style, StyleChoice::FromText("Deadhunt"));
    EXPECT_FALSE(line.style.IsFile());
    EXPECT_FALSE(line.data_folder.has_value());
    EXPECT_FALSE(line.show_help || line.show_version);
}

TEST(ParseCommandLineTest, EveryOptionInEverySpelling) {
    // Five vectors that must all give the same CommandLine. The list file may come first or last,
    // and a short option's value may be the next argument, attached ("-oout") or after "=".
    const Arguments spellings[] = {
        {"-o", "out", "-t", "Find", "-b", "Go", "--tags", "t.txt", "-s", "Zergs", "--data", "d",
         "l.til"},
        {"--output", "out", "--title", "Find", "--button", "Go", "--tags", "t.txt", "--style",
         "Zergs", "--data", "d", "l.til"},
        {"--output=out", "--title=Find", "--button=Go", "--tags=t.txt", "--style=Zergs", "--data=d",
         "l.til"},
        {"l.til", "-oout", "-tFind", "-bGo", "--tags=t.txt", "-sZergs", "--data=d"},
        {"l.til", "-o=out", "-t=Find", "-b=Go", "-s=Zergs", "--tags=t.txt", "--data=d"},
    };
    for (const Arguments& arguments : spellings) {
        const CommandLine line = ParseCommandLine(arguments);
        EXPECT_EQ(line.list_file, "l.til");
        EXPECT_EQ(line.output_folder, "out");
        EXPECT_EQ(line.title, "Find");
        EXPECT_EQ(line.button_caption, "Go");
        EXPECT_EQ(line.tags_file, "t.txt");
        EXPECT_EQ(line.style, StyleChoice::FromText("Zergs"));
        EXPECT_EQ(line.data_folder, "d");
    }
}

// Each case gives the style text, whether it must be taken as a file, and what Text() reports.
// "zergs" reports "Zergs", so names match in any case but keep their own spelling. Text with
// ".css" or a "/" stays a path unchanged, even when it holds a style name.
TEST(ParseCommandLineTest, StyleNamesPickEntriesPathsAreFilesOtherNamesAreRefused) {
    const struct {
        const char* style;
        bool is_file;
        const char* chosen;
    } cases[] = {
        {"Dark Style", false, "Dark Style"},
        {"Deadhunt", false, "Deadhunt"},
        {"Serious Style", false, "Serious Style"},
        {"Zergs", false, "Zergs"},
        {"zergs", false, "Zergs"},
        {"my.css", true, "my.css"},
        {"/abs/Dark Style.css", true, "/abs/Dark Style.css"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine({"-s", c.style, "l"});
        EXPECT_EQ(line.style.IsFile(), c.is_file) << c.style;
        EXPECT_EQ(line.style.Text(), c.chosen);
    }
    // No style, no file and not shaped like a path: a misspelt name.
    EXPECT_THROW(ParseCommandLine({"-s", "[Select CSS]", "l"}), UsageError);
    // A prefix of a style name is refused, so only whole names match.
    EXPECT_THROW(ParseCommandLine({"-s", "Zerg", "l"}), UsageError);
    EXPECT_THROW(ParseCommandLine({"-s", std::string(5000, 'x'), "l"}), UsageError)
        << "a name too long for the file system";
    // The last of a repeated option counts, also when it goes back to a named style.
    const CommandLine line = ParseCommandLine({"-s", "x.css", "--style", "Inferno", "l"});
    EXPECT_EQ(line.style, StyleChoice::FromText("Inferno"));
    EXPECT_FALSE(line.style.IsFile());
}

// "-" alone counts as a list file name, and "--" lets a name starting with "-" through. An
// option's value is taken as given even when it looks like an option ("-t -t"). Title and caption
// may be empty, and only the first "=" splits a name from its value ("a=b").
TEST(ParseCommandLineTest, ListNamesThatLookLikeOptions) {
    EXPECT_EQ(ParseCommandLine({"-"}).list_file, "-");
    EXPECT_EQ(ParseCommandLine({"--", "-x.til"}).list_file, "-x.til");
    EXPECT_EQ(ParseCommandLine({"-t", "-t", "l"}).title, "-t");
    EXPECT_EQ(ParseCommandLine({"--title=", "l"}).title, "");
    EXPECT_EQ(ParseCommandLine({"-b", "", "l"}).button_caption, "");
    EXPECT_EQ(ParseCommandLine({"--title=a=b", "l"}).title, "a=b");
}

// Once help or version is seen, nothing else is checked. The missing list file, the unknown
// "--bogus" and the two extra list names here are all accepted.
TEST(ParseCommandLineTest, HelpAndVersionStopTheParsing) {
    EXPECT_TRUE(ParseCommandLine({"-h"}).show_help);
    EXPECT_TRUE(ParseCommandLine({"l", "--help", "--bogus"}).show_help);
    EXPECT_TRUE(ParseCommandLine({"--version", "a", "b"}).show_version);
}

// With --scan the list file becomes optional and link_prefix defaults to "../". In the second
// parse the later --scan and --link-prefix replace the earlier ones. Unlike other values, an empty
// link prefix is accepted, even when it comes before --scan.
TEST(ParseCommandLineTest, SiteScanWithOrWithoutAList) {
    CommandLine line = ParseCommandLine({"--scan", "site"});
    EXPECT_EQ(line.site_folder, "site");
    EXPECT_EQ(line.list_file, "");
    EXPECT_EQ(line.link_prefix, "../");
    EXPECT_FALSE(line.saved_list_file.has_value());

    line = ParseCommandLine({"--scan=old", "l.til", "--link-prefix=", "--save-list", "all.til",
                             "--scan", "site", "--link-prefix", "https://example.com/"});
    EXPECT_EQ(line.site_folder, "site");
    EXPECT_EQ(line.list_file, "l.til");
    EXPECT_EQ(line.link_prefix, "https://example.com/");
    EXPECT_EQ(line.saved_list_file, "all.til");
    EXPECT_EQ(ParseCommandLine({"--link-prefix=", "--scan=s"}).link_prefix, "");
}

// --captions-only is a flag that takes no value. After "--" the same text is the list file name
// instead.
TEST(ParseCommandLineTest, CaptionsOnlyTakesNoValue) {
    EXPECT_FALSE(ParseCommandLine({"l.til"}).captions_only);
    EXPECT_TRUE(ParseCommandLine({"--captions-only", "l.til"}).captions_only);
    EXPECT_TRUE(ParseCommandLine({"--scan", "site", "--captions-only"}).captions_only);
    EXPECT_EQ(ParseCommandLine({"--", "--captions-only"}).list_file, "--captions-only");
}

// Each case pairs arguments with the exact message. Option names are case sensitive ("--Title"), a
// short flag refuses attached text ("-hx"), and -o, --data, --style, --scan and --save-list refuse
// an empty value, though title and caption allow one.
TEST(ParseCommandLineTest, BadUsageNamesTheProblem) {
    const struct {
        Arguments arguments;
        const char* message;
    } cases[] = {
        {{}, "no item list file given"},
        {{"-t", "x"}, "no item list file given"},
        {{"a", "b"}, "more than one item list file given"},
        {{""}, "the item list file name is empty"},
        {{"--", ""}, "the item list file name is empty"},
        {{"-x", "l"}, "unknown option '-x'"},
        {{"--bogus=1", "l"}, "unknown option '--bogus'"},
        {{"--Title", "x", "l"}, "unknown option '--Title'"},
        {{"--help=1"}, "--help takes no value"},
        {{"l", "--version=2"}, "--version takes no value"},
        {{"-hx"}, "-h takes no value"},
        {{"-o=", "l"}, "option '-o' needs a non-empty value"},
        {{"l", "-o"}, "option '-o' needs a value"},
        {{"l", "--tags"}, "option '--tags' needs a value"},
        {{"-o", "", "l"}, "option '-o' needs a non-empty value"},
        {{"--data=", "l"}, "option '--data' needs a non-empty value"},
        {{"--style=", "l"}, "option '--style' needs a non-empty value"},
        {{"--link-prefix=/", "l", "--scan"}, "option '--scan' needs a value"},
        {{"--scan=", "l"}, "option '--scan' needs a non-empty value"},
        {{"--save-list=", "--scan=s"}, "option '--save-list' needs a non-empty value"},
        {{"--link-prefix=/"}, "no item list file given"},
        {{"--scan=s", "a", "b"}, "more than one item list file given"},
        {{"--captions-only=yes", "l"}, "--captions-only takes no value"},
        {{"--captions-only"}, "no item list file given"},
    };
    // If the parse returns, ADD_FAILURE marks the case as accepted. Any exception other than
    // UsageError escapes the test body, and gtest reports that as a failure.
    for (const auto& c : cases) {
        try {
            ParseCommandLine(c.arguments);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace tolvane
