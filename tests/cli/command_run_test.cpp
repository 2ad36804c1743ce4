#include "cli/command_run.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/files/paths.h"
#include "core/searchpage/search_build.h"
#include "tests/support/fault_env.h"
#include "tests/support/index_files.h"
#include "tests/support/program_folder.h"
#include "tests/support/site_fixture.h"

namespace tolvane {
namespace {

using testing::FixtureSite;
using testing::FixtureSitePages;
using testing::GetFile;
using testing::PutFile;
using testing::TempFolder;

struct RunResult {
    int status;
    std::string output;
    std::string errors;
};

// A program folder with small templates and two styles, and a list file beside it.
class CommandRunTest : public ::testing::Test {
  protected:
    CommandRunTest() : program_(dir_ / "program/") {
        testing::MakeProgramFolder(
            program_, {.styles = {{"Deadhunt", "deadhunt\n"}, {"Pink Angel", "pink\n"}},
                       .preview_folder = false});
        PutFile(list_, "index.shtml=First record\r\nabout.html=About us\r\n");
    }

    // `on_terminal`: standard error taken for a terminal, which shows the progress line.
    RunResult Run(const std::vector<std::string>& arguments, const std::string& input = "",
                  bool on_terminal = false) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCommandLine(arguments, program_, in, out, err, on_terminal);
        return {status, out.str(), err.str()};
    }
    RunResult RunOnTerminal(const std::vector<std::string>& arguments) {
        return Run(arguments, "", true);
    }

    TempFolder dir_;
    std::string program_;
    std::string list_ = dir_ / "site.til";
    std::string out_ = dir_ / "out/";
};

// A page whose elements nest too deep for the reader, which skips it.
std::string TooDeepPage() {
    std::string page = "<body>";
    for (int i = 0; i < 100'000; ++i) {
        page += "<div>";
    }
    return page;
}

// A site folder with its export folder and pages a.html, b.html and deep.html, which no reader
// takes.
void MakeSmallSite(const std::string& site) {
    std::filesystem::create_directories(site + "Tolvane Project");
    PutFile(site + "a.html", "<title>A</title><p>Alpha</p>");
    PutFile(site + "b.html", "<title>B</title><p>Beta</p>");
    PutFile(site + "deep.html", TooDeepPage());
}

// What a terminal is sent while a build reads `pages` pages (at most 100, so that each one
// changes the whole percent): each count written over the one before, then blanks over the
// line, the cursor back at its start.
std::string ProgressLineText(int pages) {
    std::string text;
    std::string line;
    for (int done = 1; done <= pages; ++done) {
        line = "tolvane-build: Reading pages: " + std::to_string(done) + " of " +
               std::to_string(pages);
        text += "\r" + line;
    }
    return pages == 0 ? "" : text + "\r" + std::string(line.size(), ' ') + "\r";
}

TEST_F(CommandRunTest, BuildsWithTheWindowsDefaults) {
    const RunResult result = Run({"-o", out_, list_});
    EXPECT_EQ(result.status, kExitBuilt);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(GetFile(out_ + "index.html"), IndexPageText("Site Search", "Search"));
    EXPECT_EQ(GetFile(out_ + "style.css"), "deadhunt\r\n");
    const std::string script = GetFile(out_ + "engine.js");
    EXPECT_NE(script.find("Keyword [0] = 2\r\n"), std::string::npos);
    EXPECT_NE(script.find("About us"), std::string::npos);
    EXPECT_NE(script.find(kDefaultTagLine), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out_ + "Tolvane Project"));
}

TEST_F(CommandRunTest, OptionsReachThePage) {
    PutFile(dir_ / "tags.txt", "<b>one</b>\n<i>two</i>");
    PutFile(dir_ / "own.css", "own\n");
    RunResult result = Run({"-t", "Find it", "-b", "Go", "--tags", dir_ / "tags.txt", "-s",
                            "Pink Angel", "-o", out_, list_});
    EXPECT_EQ(result.status, kExitBuilt) << result.errors;
    EXPECT_EQ(GetFile(out_ + "index.html"), IndexPageText("Find it", "Go"));
    EXPECT_EQ(GetFile(out_ + "style.css"), "pink\r\n");
    const std::string script = GetFile(out_ + "engine.js");
    EXPECT_NE(script.find("<b>one</b>"), std::string::npos);
    EXPECT_NE(script.find("<i>two</i>"), std::string::npos);
    EXPECT_EQ(script.find(kDefaultTagLine), std::string::npos);

    result = Run({"--style", dir_ / "own.css", "-o", out_, list_});
    EXPECT_EQ(result.status, kExitBuilt) << result.errors;
    EXPECT_EQ(GetFile(out_ + "style.css"), "own\r\n");
}

TEST_F(CommandRunTest, ReadsTheListFromStandardInputAndWritesIntoNestedNewFolders) {
    const std::string nested = dir_ / "a/b/c";  // no trailing separator
    const RunResult result = Run({"--output", nested, "-"}, "x.html=From stdin\n");
    EXPECT_EQ(result.status, kExitBuilt) << result.errors;
    EXPECT_NE(GetFile(nested + "/engine.js").find("From stdin"), std::string::npos);
}

TEST_F(CommandRunTest, DataFolderOptionReplacesTheProgramFolder) {
    const std::string other = dir_ / "other data";
    std::filesystem::copy(program_, other, std::filesystem::copy_options::recursive);
    PutFile(other + "/Styles/Deadhunt.css", "other\n");
    std::filesystem::remove_all(program_);
    const RunResult result = Run({"--data", other, "-o", out_, list_});
    EXPECT_EQ(result.status, kExitBuilt) << result.errors;
    EXPECT_EQ(GetFile(out_ + "style.css"), "other\r\n");
}

// Installed under a prefix: the program in bin/, its templates and styles in share/tolvane/.
// --data still names another folder.
TEST_F(CommandRunTest, AnInstalledProgramFindsItsDataInShareTolvane) {
    const std::string prefix = dir_ / "usr/";
    std::filesystem::create_directories(prefix + "bin");
    std::filesystem::create_directories(prefix + "share");
    std::filesystem::rename(program_, prefix + "share/tolvane");
    program_ = prefix + "bin/";
    RunResult result = Run({"-o", out_, list_});
    EXPECT_EQ(result.status, kExitBuilt) << result.errors;
    EXPECT_EQ(GetFile(out_ + "style.css"), "deadhunt\r\n");

    const std::string other = dir_ / "other/";
    std::filesystem::create_directories(other + "Styles");
    PutFile(other + "Styles/Deadhunt.css", "other\n");
    result = Run({"--data", other, "-o", out_, list_});
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_EQ(result.errors, "tolvane-build: Cannot open file \"" + other +
                                 "system/heading.txt\". No such file or directory.\n");
}

TEST_F(CommandRunTest, ErrorsAreReportedInTheWindowsWords) {
    PutFile(dir_ / "a file", "");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string errors;
    } cases[] = {
        {"missing list",
         {"-o", out_, dir_ / "nothing.til"},
         "tolvane-build: Cannot open file \"" + dir_.path() +
             "nothing.til\". No such file or directory.\n"},
        {"missing tags file",
         {"--tags", dir_ / "t", "-o", out_, list_},
         "tolvane-build: Cannot open file \"" + dir_.path() + "t\". No such file or directory.\n"},
        {"output is a file",
         {"-o", dir_ / "a file", list_},
         "tolvane-build: Cannot create folder \"" + dir_.path() + "a file\". File exists.\n"},
        {"missing template",
         {"--data", dir_.path(), "-o", out_, list_},
         "tolvane-build: Cannot open file \"" + dir_.path() +
             "system/heading.txt\". No such file or "
             "directory.\n"},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.status, kExitFailed) << c.name;
        EXPECT_EQ(result.errors, c.errors) << c.name;
        EXPECT_FALSE(std::filesystem::exists(out_ + "engine.js")) << c.name;
    }
}

TEST_F(CommandRunTest, StyleFailureIsReportedAfterTheOtherFiles) {
    std::filesystem::create_directories(out_);
    PutFile(out_ + "style.css", "former");
    const std::string missing = dir_ / "missing.css";
    for (const std::string& style : {std::string("Inferno"), missing}) {
        const RunResult result = Run({"-s", style, "-o", out_, list_});
        EXPECT_EQ(result.status, kExitFailed) << style;
        // The window's notice, then the file and the reason.
        const std::string file = style == missing ? missing : program_ + "Styles/Inferno.css";
        EXPECT_EQ(result.errors, "tolvane-build: Can't load CSS file! Cannot open file \"" + file +
                                     "\". No such file or directory.\n")
            << style;
        EXPECT_EQ(GetFile(out_ + "index.html"), IndexPageText("Site Search", "Search"));
        EXPECT_NE(GetFile(out_ + "engine.js").find("About us"), std::string::npos);
        EXPECT_EQ(GetFile(out_ + "style.css"), "former");
    }
}

// The item lines of a built engine.js for these pages, in their order.
std::string ScriptItemLines(const std::vector<SitePage>& pages) {
    std::string lines = "Keyword [0] = " + std::to_string(pages.size()) + "\r\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string index = std::to_string(i + 1);
        lines += "Keyword [" + index + "] = \"" + pages[i].caption + "\"\r\n";
        lines += "Address [" + index + "] = \"" + pages[i].link + "\"\r\n";
    }
    return lines;
}

TEST_F(CommandRunTest, ScansASiteIntoItsExportFolderInOneLine) {
    const FixtureSite fixture;
    const std::string export_folder = fixture.Site() + "/Tolvane Project/";
    for (int run = 0; run < 2; ++run) {  // the second run scans past the first one's export
        const RunResult result = Run({"--scan", fixture.Site(), "-o", export_folder});
        EXPECT_EQ(result.status, kExitBuilt) << result.errors;
        EXPECT_EQ(result.errors, "");
        EXPECT_NE(GetFile(export_folder + "engine.js").find(ScriptItemLines(FixtureSitePages())),
                  std::string::npos)
            << GetFile(export_folder + "engine.js");
    }
}

TEST_F(CommandRunTest, ScannedPagesFollowTheListAndAreSavedAsAList) {
    const FixtureSite fixture;
    PutFile(list_, "https://example.com/about.html=About, from the list\r\n");
    const RunResult result = Run({"--scan", fixture.Site(), "--link-prefix=https://example.com/",
                                  "--save-list", dir_ / "all", "-o", out_, list_});
    EXPECT_EQ(result.status, kExitBuilt) << result.errors;
    EXPECT_EQ(result.errors,
              "tolvane-build: Added 12 pages; skipped 1 that was already in the list.\n");

    std::vector<SitePage> expected = {{"https://example.com/about.html", "About, from the list"}};
    std::string saved = expected[0].link + "=" + expected[0].caption + "\r\n";
    for (SitePage page : FixtureSitePages()) {
        page.link = "https://example.com/" + page.link.substr(3);
        if (page.link != expected[0].link) {
            saved += page.link + "=" + page.caption + "\r\n";
            expected.push_back(page);
        }
    }
    EXPECT_EQ(GetFile(dir_ / "all.til"), saved);
    EXPECT_NE(GetFile(out_ + "engine.js").find(ScriptItemLines(expected)), std::string::npos);
}

// The search page never goes among the pages it lists: not into the site folder (the repro:
// "cd site && tolvane-build --scan ."), not into a folder of it that holds pages, not into a
// folder above it. Its export folder, and a new folder in it, are fine.
TEST_F(CommandRunTest, ScansNeverWriteAmongTheSitesPages) {
    const FixtureSite fixture;
    const std::string site = fixture.Site();
    const std::string home = GetFile(site + "/index.html");
    const std::string refusal =
        "Cannot write the search page into \"%s\": it holds the pages of "
        "the site it lists. Write it into \"" +
        site + "/Tolvane Project\" instead.\n";
    const auto refused = [&](const std::string& folder) {
        std::string text = refusal;
        return "tolvane-build: " + text.replace(text.find("%s"), 2, folder);
    };
    const std::string command = "cd '" + site + "' && '" + std::string(TOLVANE_BUILD_PROGRAM) +
                                "' --data '" + program_ + "' --scan . 2>'" + dir_ / "errors" + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitFailed);
    std::string expected = refused(site);
    expected.replace(expected.find(site + "/Tolvane"), site.size(), ".");
    EXPECT_EQ(GetFile(dir_ / "errors"), expected);
    for (const std::string& folder : {site, site + "/blog/", fixture.Parent() + "."}) {
        const RunResult result = Run({"--scan", site, "-o", folder});
        EXPECT_EQ(result.status, kExitFailed) << folder;
        std::string shown = AbsolutePath(folder);
        EXPECT_EQ(result.errors, refused(shown.substr(0, shown.find_last_not_of('/') + 1)))
            << folder;
    }
    EXPECT_EQ(GetFile(site + "/index.html"), home);
    EXPECT_FALSE(std::filesystem::exists(site + "/engine.js"));
    for (const std::string& folder : {site + "/Tolvane Project", site + "/search"}) {
        EXPECT_EQ(Run({"--scan", site, "-o", folder}).status, kExitBuilt) << folder;
    }
}

// Pages over the scan's limits are named on standard error, one line each, then counted.
TEST_F(CommandRunTest, SkippedPagesAreNamedThenCounted) {
    const std::string site = dir_ / "site";
    std::filesystem::create_directories(site);
    PutFile(site + "/a.html", "<title>A</title>");
    std::string deep = "<body>";
    for (int i = 0; i < 100'000; ++i) {
        deep += "<div>";
    }
    PutFile(site + "/deep\nname.html", deep);
    const RunResult result = Run({"--scan", site, "-o", out_});
    EXPECT_EQ(result.status, kExitBuilt);
    EXPECT_EQ(result.errors,
              "tolvane-build: Skipped page \"" + site +
                  "/deep\\nname.html\": elements nested more than 512 deep.\n"
                  "tolvane-build: Added 1 page; skipped 1 that could not be read.\n");
}

// The pages the items link to are searched too, from their index beside the three files; with
// --captions-only no page is read and an earlier index goes.
TEST_F(CommandRunTest, ScansBuildTheFullTextIndexUnlessCaptionsOnly) {
    const FixtureSite fixture;
    const std::string export_folder = fixture.Site() + "/Tolvane Project/";
    RunResult result = Run({"--scan", fixture.Site(), "-o", export_folder});
    EXPECT_EQ(result.status, kExitBuilt) << result.errors;
    EXPECT_EQ(result.errors, "");
    const testing::ReadIndex index = testing::ReadWholeIndex(export_folder);
    // Every scanned page once: same-about.html is a link to about.html.
    EXPECT_EQ(index.manifest["pages"].number, FixtureSitePages().size() - 1);
    EXPECT_NE(GetFile(export_folder + "engine.js").find("var FullText = 1;"), std::string::npos);

    result = Run({"--scan", fixture.Site(), "--captions-only", "-o", export_folder});
    EXPECT_EQ(result.status, kExitBuilt) << result.errors;
    EXPECT_EQ(testing::FolderListing(export_folder), "engine.js index.html style.css");
    EXPECT_EQ(GetFile(export_folder + "engine.js").find("var FullText = 1;"), std::string::npos);
}

// A rebuild takes the texts of unchanged pages from the cache in the user's cache folder (the
// cache's own tests show that they are taken from it) and reads the changed page again, though
// its size and time are the same: its index is the one a build without the cache writes. --no-cache
// neither reads nor writes the cache.
TEST_F(CommandRunTest, RebuildsReadAgainOnlyChangedPagesAndMatchAFreshBuild) {
    const std::string site = dir_ / "site/";
    const std::string cache_home = dir_ / "cache";
    const testing::ScopedEnvironment cache_in_test("XDG_CACHE_HOME", cache_home);
    std::filesystem::create_directories(site);
    PutFile(site + "a.html", "<title>A</title><p>Alpha words</p>");
    PutFile(site + "b.html", "<title>B</title><p>Beta words</p>");
    PutFile(list_, "../a.html=A\r\n../b.html=B\r\n");
    const std::string search = site + "Tolvane Project/";
    ASSERT_EQ(Run({"-o", search, list_}).status, kExitBuilt);
    // One file for the site: 16 hex digits and ".cache", and nothing left beside it.
    EXPECT_THAT(testing::FolderListing(cache_home + "/tolvane/page-texts/"),
                ::testing::MatchesRegex("[0-9a-f]{16}\\.cache"));
    const auto modified = std::filesystem::last_write_time(site + "b.html");
    PutFile(site + "b.html", "<title>B</title><p>Zeta words</p>");
    std::filesystem::last_write_time(site + "b.html", modified);
    ASSERT_EQ(Run({"-o", search, list_}).status, kExitBuilt);
    const testing::ReadIndex rebuilt = testing::ReadWholeIndex(search);
    std::filesystem::remove_all(cache_home);
    ASSERT_EQ(Run({"--no-cache", "-o", search, list_}).status, kExitBuilt);
    EXPECT_FALSE(std::filesystem::exists(cache_home));
    const testing::ReadIndex built_fresh = testing::ReadWholeIndex(search);
    EXPECT_EQ(rebuilt.postings, built_fresh.postings);
    EXPECT_EQ(rebuilt.text_pieces, built_fresh.text_pieces);
    EXPECT_EQ(rebuilt.postings.count("zeta"), 1u);
    EXPECT_EQ(rebuilt.postings.count("beta"), 0u);
}

// A linked page that cannot be read is named, and the pages read and skipped counted; the
// build goes on and succeeds, that page searched by its caption alone.
TEST_F(CommandRunTest, LinkedPagesThatCannotBeReadAreNamedThenCounted) {
    const std::string site = dir_ / "site/";
    std::filesystem::create_directories(site + "Tolvane Project");
    PutFile(site + "a.html", "<title>A</title><p>Alpha</p>");
    std::string deep = "<body>";
    for (int i = 0; i < 100'000; ++i) {
        deep += "<div>";
    }
    PutFile(site + "deep.html", deep);
    PutFile(list_, "../a.html=A\r\n../deep.html=Deep\r\n");
    const RunResult result = Run({"-o", site + "Tolvane Project", list_});
    EXPECT_EQ(result.status, kExitBuilt);
    EXPECT_EQ(result.errors, "tolvane-build: Skipped page \"" + site +
                                 "deep.html\": elements nested more than 512 deep.\n"
                                 "tolvane-build: Read 1 page of the site folder \"" +
                                 WithoutTrailingSeparators(site) + "\"; skipped 1.\n");
    EXPECT_EQ(testing::ReadWholeIndex(site + "Tolvane Project/").manifest["pages"].number, 1);
}

// Links counted from the site folder, built into that folder: the search page would take the
// place of the site's home page, which an item links to. Refused before anything is written,
// also when no page is read, and the user is shown the export folder to write into instead.
TEST_F(CommandRunTest, NeverReplacesTheHomePageAnItemLinksTo) {
    const std::string site = dir_ / "site";
    const std::string home = "<title>Home</title><p>The home page</p>";
    std::filesystem::create_directories(site);
    PutFile(site + "/index.html", home);
    PutFile(site + "/a.html", "<title>A</title><p>Alpha</p>");
    PutFile(list_, "index.html=Home\r\na.html=A\r\n");
    const std::vector<std::string> runs[] = {{"-o", site, list_},
                                             {"--captions-only", "-o", site + "/", list_}};
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(arguments.front());
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.status, kExitFailed);
        EXPECT_EQ(result.errors, "tolvane-build: Cannot write the search page into \"" + site +
                                     "\": its index.html is a page of the site, which item 1 "
                                     "links to. Write it into \"" +
                                     site + "/Tolvane Project\" instead.\n");
        EXPECT_EQ(GetFile(site + "/index.html"), home);
        EXPECT_EQ(testing::FolderListing(site), "a.html index.html");
    }
}

// A scan reads the files it found, whatever their links: not the generator's sources beside the
// output folder, which "../" names from there ("x.html", from which "_site/x.html" is built),
// and also when the links name no local file ("/x.html", an address, "x.html" in the output
// folder).
TEST_F(CommandRunTest, ScansIndexTheScannedFilesWhateverTheLinkPrefix) {
    const std::string site = dir_ / "_site";
    const std::string search = dir_ / "search/";
    std::filesystem::create_directories(site);
    std::filesystem::create_directories(search);
    PutFile(site + "/x.html", "<title>X</title><p>Published zebra</p>");
    PutFile(site + "/y.html", "<title>Y</title><p>Another page</p>");
    PutFile(dir_ / "x.html", "<title>X draft</title><p>Draft walrus</p>");
    for (const std::string prefix : {"../", "/", "https://example.com/", ""}) {
        SCOPED_TRACE("prefix \"" + prefix + "\"");
        const RunResult result = Run({"--scan", site, "--link-prefix=" + prefix, "-o", search});
        ASSERT_EQ(result.status, kExitBuilt) << result.errors;
        EXPECT_EQ(result.errors, "");
        EXPECT_NE(GetFile(search + "engine.js").find(prefix + "x.html"), std::string::npos);
        const testing::ReadIndex index = testing::ReadWholeIndex(search);
        EXPECT_EQ(index.manifest["pages"].number, 2);
        EXPECT_EQ(index.postings.count("zebra"), 1u);
        EXPECT_EQ(index.postings.count("walrus"), 0u);
    }
}

// Linked pages outside the site folder (a file: address, a "../../" link out of it) are left
// out of the index, which anyone may download, each named, then the pages read and skipped
// counted. --read-closed-pages reads them all the same; --site-folder names another site folder.
TEST_F(CommandRunTest, PagesOutsideTheSiteFolderAreLeftOutAndNamedUnlessAllowed) {
    const std::string site = dir_ / "site/";
    const std::string outside = dir_ / "outside/";
    std::filesystem::create_directories(site + "Tolvane Project");
    std::filesystem::create_directories(outside);
    PutFile(site + "a.html", "<title>A</title><p>Alpha</p>");
    PutFile(outside + "o.html", "<title>O</title><p>Orca</p>");
    PutFile(outside + "p.html", "<title>P</title><p>Puffin</p>");
    PutFile(list_, "../a.html=A\r\nfile://" + outside + "o.html=O\r\n../../outside/p.html=P\r\n");
    const auto skipped = [](const std::string& page, const std::string& site_folder) {
        return "tolvane-build: Skipped page \"" + page + "\": it lies outside the site folder \"" +
               site_folder + "\"\n";
    };
    const std::string shown_site = WithoutTrailingSeparators(site);
    const std::string shown_outside = WithoutTrailingSeparators(outside);
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string errors;
        std::vector<std::string> indexed;
    } cases[] = {
        {"the export folder's site",
         {},
         skipped(outside + "o.html", shown_site) + skipped(outside + "p.html", shown_site) +
             "tolvane-build: Read 1 page of the site folder \"" + shown_site + "\"; skipped 2.\n",
         {"alpha"}},
        {"closed pages read", {"--read-closed-pages"}, "", {"alpha", "orca", "puffin"}},
        {"the folder above as the site",
         {"--site-folder", dir_.path()},
         "",
         {"alpha", "orca", "puffin"}},
        {"another site folder",
         {"--site-folder", outside},
         skipped(site + "a.html", shown_outside) +
             "tolvane-build: Read 2 pages of the site folder \"" + shown_outside +
             "\"; skipped 1.\n",
         {"orca", "puffin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-o", site + "Tolvane Project", list_});
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.status, kExitBuilt);
        EXPECT_EQ(result.errors, c.errors);
        const testing::ReadIndex index = testing::ReadWholeIndex(site + "Tolvane Project/");
        EXPECT_EQ(index.manifest["pages"].number, c.indexed.size());
        for (const std::string word : {"alpha", "orca", "puffin"}) {
            const bool expected =
                std::find(c.indexed.begin(), c.indexed.end(), word) != c.indexed.end();
            EXPECT_EQ(index.postings.count(word), expected ? 1u : 0u) << word;
        }
    }
}

// Every error line names the file and the reason, on one line behind the prefix; option
// spellings that used to mislead are read or refused plainly.
TEST_F(CommandRunTest, MessagesNameTheFileAndStayOnOneLine) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string errors;
    } cases[] = {
        {"a list name with a line break",
         {"-o", out_, dir_ / "two\nlines\r.til"},
         kExitFailed,
         "tolvane-build: Cannot open file \"" + dir_.path() +
             "two\\nlines\\r.til\". No such file or directory.\n"},
        {"--help with a value",
         {"--help=x"},
         kExitBadUsage,
         "tolvane-build: --help takes no value (see tolvane-build --help)\n"},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.errors, c.errors) << c.name;
        EXPECT_EQ(result.output, "") << c.name;
    }
    // "-o=dir" writes into "dir", as "--output=dir" does, not into a folder named "=dir".
    EXPECT_EQ(Run({"-o=" + out_, list_}).status, kExitBuilt);
    EXPECT_TRUE(std::filesystem::exists(out_ + "engine.js"));
}

// A style is named in any case; a name that is no style (and no file) is refused with the
// names, before anything is written.
TEST_F(CommandRunTest, StyleNamesInAnyCaseAndUnknownNamesListTheStyles) {
    RunResult result = Run({"-s", "pink ANGEL", "-o", out_, list_});
    EXPECT_EQ(result.status, kExitBuilt) << result.errors;
    EXPECT_EQ(GetFile(out_ + "style.css"), "pink\r\n");

    result = Run({"-s", "NoSuchStyle", "-o", dir_ / "never/", list_});
    EXPECT_EQ(result.status, kExitBadUsage);
    EXPECT_EQ(result.errors,
              "tolvane-build: unknown style \"NoSuchStyle\": the styles are \"Dark Style\", "
              "\"Deadhunt\", \"Inferno\", \"Military\", \"Pink Angel\", \"Serious Style\", "
              "\"Zergs\" (in any case), or give the path of a .css file (see tolvane-build "
              "--help)\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "never"));

    // A text shaped like a path stays a style sheet, missing or not: the build goes on.
    result = Run({"-s", "deadhunt.css", "-o", out_, list_});
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_NE(result.errors.find("Can't load CSS file!"), std::string::npos) << result.errors;
}

// A site folder without a page to list is most likely the wrong folder: said, and nothing built.
TEST_F(CommandRunTest, AScanThatFindsNoPagesSaysSoAndBuildsNothing) {
    std::filesystem::create_directories(dir_ / "empty site/images");
    PutFile(dir_ / "empty site/notes.txt", "not a page");
    const RunResult result = Run({"--scan", dir_ / "empty site", "-o", out_});
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_EQ(result.errors,
              "tolvane-build: No web page (.html, .htm, .shtml, .xhtml) to list was "
              "found below \"" +
                  dir_ / "empty site" + "\": nothing was built.\n");
    EXPECT_FALSE(std::filesystem::exists(out_ + "engine.js"));
}

TEST_F(CommandRunTest, MissingSiteFolderIsAnError) {
    const RunResult result = Run({"--scan", dir_ / "no site", "-o", out_});
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_EQ(result.errors, "tolvane-build: Cannot open file \"" + dir_.path() +
                                 "no site\". No such file or directory.\n");
    EXPECT_FALSE(std::filesystem::exists(out_ + "engine.js"));
}

TEST_F(CommandRunTest, BadUsageGivesOneLineAndStatusTwo) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--bogus", "l"}, {"l", "-o"}, {"a", "b"}}) {
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.status, kExitBadUsage);
        EXPECT_EQ(result.output, "");
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
        EXPECT_EQ(result.errors.rfind("tolvane-build: ", 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find("--help"), std::string::npos) << result.errors;
    }
}

TEST_F(CommandRunTest, HelpAndVersionGoToStandardOutput) {
    RunResult result = Run({"--help"});
    EXPECT_EQ(result.status, kExitBuilt);
    EXPECT_EQ(result.output.rfind("Usage: tolvane-build [OPTIONS] LIST\n", 0), 0u);
    for (std::string_view name : kStyleNames) {
        EXPECT_NE(result.output.find('"' + std::string(name) + '"'), std::string::npos);
    }
    result = Run({"--version"});
    EXPECT_EQ(result.status, kExitBuilt);
    EXPECT_EQ(result.output.rfind("tolvane-build ", 0), 0u);
    EXPECT_EQ(result.errors, "");
}

// On a terminal the pages read are counted on one line, which is blanked before every message
// and when the build ends, so that the messages read as they do anywhere else; there nothing
// but the messages is written.
TEST_F(CommandRunTest, ProgressLineOnATerminalIsClearedBeforeEveryOtherLine) {
    const std::string site = dir_ / "site/";
    MakeSmallSite(site);
    const std::string output = site + "Tolvane Project";
    const std::string missing_style = dir_ / "missing.css";
    const struct {
        const char* name;
        std::string list;
        std::vector<std::string> options;
        int status;
        int pages;  // the linked pages read or refused
        std::string messages;
    } cases[] = {
        {"every page read", "../a.html=A\r\n../b.html=B\r\n", {}, kExitBuilt, 2, ""},
        {"a skipped page, then the count",
         "../a.html=A\r\n../deep.html=Deep\r\n",
         {},
         kExitBuilt,
         2,
         "tolvane-build: Skipped page \"" + site +
             "deep.html\": elements nested more than 512 deep.\n"
             "tolvane-build: Read 1 page of the site folder \"" +
             WithoutTrailingSeparators(site) + "\"; skipped 1.\n"},
        {"the style notice after the pages",
         "../a.html=A\r\n../b.html=B\r\n",
         {"-s", missing_style},
         kExitFailed,
         2,
         "tolvane-build: Can't load CSS file! Cannot open file \"" + missing_style +
             "\". No such file or directory.\n"},
        {"no page to read", "../a.html=A\r\n", {"--captions-only"}, kExitBuilt, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutFile(list_, c.list);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-o", output, list_});
        const RunResult elsewhere = Run(arguments);
        EXPECT_EQ(elsewhere.status, c.status);
        EXPECT_EQ(elsewhere.errors, c.messages);
        const RunResult on_terminal = RunOnTerminal(arguments);
        EXPECT_EQ(on_terminal.status, c.status);
        EXPECT_EQ(on_terminal.errors, ProgressLineText(c.pages) + c.messages);
        EXPECT_EQ(on_terminal.output, "");
    }

    // An error after the pages are read: engine.js cannot take the place of a folder.
    PutFile(list_, "../a.html=A\r\n../b.html=B\r\n");
    std::filesystem::remove(output + "/engine.js");
    std::filesystem::create_directories(output + "/engine.js/kept");
    const RunResult failed = RunOnTerminal({"-o", output, list_});
    EXPECT_EQ(failed.status, kExitFailed);
    const std::string progress = ProgressLineText(2);
    ASSERT_EQ(failed.errors.substr(0, progress.size()), progress) << failed.errors;
    EXPECT_EQ(failed.errors.substr(progress.size()), Run({"-o", output, list_}).errors);
    EXPECT_NE(failed.errors.find("engine.js"), std::string::npos) << failed.errors;
}

// A large site rewrites the line once for each whole percent, not once a page: 101 times for 250
// pages, from the first page to the last, and blanks it at the end.
TEST_F(CommandRunTest, ProgressLineIsRewrittenOnlyWhenTheWholePercentChanges) {
    const std::string site = dir_ / "site/";
    std::filesystem::create_directories(site);
    for (int page = 1; page <= 250; ++page) {
        PutFile(site + "p" + std::to_string(page) + ".html",
                "<title>Page " + std::to_string(page) + "</title><p>Text</p>");
    }
    const RunResult result = RunOnTerminal({"--scan", site, "-o", site + "Tolvane Project"});
    EXPECT_EQ(result.status, kExitBuilt);
    const std::string line = "\rtolvane-build: Reading pages: ";
    std::vector<std::string> counts;
    for (std::size_t at = result.errors.find(line); at != std::string::npos;
         at = result.errors.find(line, at + 1)) {
        const std::size_t start = at + line.size();
        counts.push_back(result.errors.substr(start, result.errors.find('\r', start) - start));
    }
    ASSERT_EQ(counts.size(), 101u) << result.errors;
    EXPECT_EQ(counts.front(), "1 of 250");
    EXPECT_EQ(counts[1], "3 of 250");  // 1%
    EXPECT_EQ(counts.back(), "250 of 250");
    const std::string cleared =
        "\r" + std::string(line.size() - 1 + counts.back().size(), ' ') + "\r";
    EXPECT_EQ(result.errors.substr(result.errors.size() - cleared.size()), cleared);
}

// The installed program, run as a script would run it: no display, the list on a pipe.
TEST(CommandProgramTest, RunsWithoutADisplay) {
    TempFolder dir;
    const std::string data = dir / "data/";
    testing::MakeProgramFolder(data, {.preview_folder = false});
    const std::string command = "printf 'a=b\\r\\n' | env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                std::string(TOLVANE_BUILD_PROGRAM) + "' --data '" + data +
                                "' -o '" + dir.path() + "out' - 2>'" + dir.path() + "err'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << GetFile(dir / "err");
    EXPECT_NE(GetFile(dir / "out/engine.js").find("Keyword [0] = 1"), std::string::npos);

    const int usage =
        std::system(("'" + std::string(TOLVANE_BUILD_PROGRAM) + "' 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(usage));
    EXPECT_EQ(WEXITSTATUS(usage), 2);
}

// A pseudo-terminal to give the real program as its standard error. The test holds the
// terminal's side open as well, so that what the program wrote can be read after it exits; the
// terminal is raw, so that it passes the bytes on as they were written.
class PseudoTerminal {
  public:
    PseudoTerminal() : controller_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0) {
            return;
        }
        name_ = ptsname(controller_);
        terminal_ = open(name_.c_str(), O_RDWR | O_NOCTTY);
        termios settings{};
        if (terminal_ < 0 || tcgetattr(terminal_, &settings) != 0) {
            return;
        }
        cfmakeraw(&settings);
        opened_ = tcsetattr(terminal_, TCSANOW, &settings) == 0;
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal() {
        for (const int fd : {terminal_, controller_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    bool Opened() const { return opened_; }
    // The terminal's device, for a redirection.
    const std::string& Name() const { return name_; }
    // Everything written to the terminal so far.
    std::string Written() const {
        std::string text;
        char block[4096];
        for (ssize_t got; (got = read(controller_, block, sizeof block)) > 0;) {
            text.append(block, static_cast<std::size_t>(got));
        }
        return text;
    }

  private:
    int controller_;
    int terminal_ = -1;
    std::string name_;
    bool opened_ = false;
};

// The real program shows the progress line when its standard error is a terminal, and writes
// the messages alone, byte for byte, into a file.
TEST(CommandProgramTest, ShowsProgressOnlyWhenStandardErrorIsATerminal) {
    PseudoTerminal terminal;
    if (!terminal.Opened()) {
        GTEST_SKIP() << "no pseudo-terminal";
    }
    TempFolder dir;
    const std::string data = dir / "data/";
    testing::MakeProgramFolder(data, {.preview_folder = false});
    const std::string site = dir / "site/";
    MakeSmallSite(site);
    PutFile(dir / "l.til", "../a.html=A\r\n../deep.html=Deep\r\n");
    const std::string messages = "tolvane-build: Skipped page \"" + site +
                                 "deep.html\": elements nested more than 512 deep.\n"
                                 "tolvane-build: Read 1 page of the site folder \"" +
                                 WithoutTrailingSeparators(site) + "\"; skipped 1.\n";
    const std::string command = "'" + std::string(TOLVANE_BUILD_PROGRAM) + "' --data '" + data +
                                "' -o '" + site + "Tolvane Project' '" + dir / "l.til" + "'";

    const int in_file = std::system((command + " 2>'" + dir / "errors" + "'").c_str());
    ASSERT_TRUE(WIFEXITED(in_file));
    EXPECT_EQ(WEXITSTATUS(in_file), kExitBuilt);
    EXPECT_EQ(GetFile(dir / "errors"), messages);

    const int on_terminal = std::system((command + " 2>'" + terminal.Name() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(on_terminal));
    EXPECT_EQ(WEXITSTATUS(on_terminal), kExitBuilt);
    EXPECT_EQ(terminal.Written(), ProgressLineText(2) + messages);
}

// The program's own templates (the engine as the build assembles it) and styles: every style
// builds.
TEST(CommandProgramTest, BuildsWithTheShippedDataFolder) {
    const std::string data = testing::ShippedDataFolder();
    TempFolder dir;
    PutFile(dir / "l.til", "index.shtml=First record\r\n");
    for (std::string_view name : kStyleNames) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCommandLine(
            {"-s", std::string(name), "-o", dir / "out", dir / "l.til"}, data, in, out, err);
        EXPECT_EQ(status, kExitBuilt) << name << ": " << err.str();
    }
}

}  // namespace
}  // namespace tolvane
