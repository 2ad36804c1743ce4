/*
 * Checks the search builder's three outputs, engine.js, index.html and style.css: where they go
 * (the program's temp/ folder, the user's cache folder, an export's "Tolvane Project" folder or a
 * given folder), what each holds, and which failures stop the build, give a notice or keep former
 * files. SearchBuildTest makes a program folder and a fake host that records notices and shown
 * addresses, and compares engine.js with what ScriptAssembly writes for the same inputs.
 * FullTextBuildTest adds a small site and fake page readers to check the tolvane-index folder:
 * which linked pages are read, when an index is kept or removed, and that a page an item links to
 * is never replaced. The last test covers the notice that lists skipped pages.
 */
#include "core/searchpage/search_build.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/files/error.h"
#include "core/files/paths.h"
#include "core/searchpage/script_assembly.h"
#include "tests/support/core_fakes.h"
#include "tests/support/fault_env.h"
#include "tests/support/index_files.h"
#include "tests/support/program_folder.h"

namespace tolvane {
namespace {

using testing::FakeBuildHost;
using testing::FolderListing;
using testing::GetFile;
using testing::MakeProgramFolder;
using testing::MessageOf;
using testing::PutFile;
using testing::RunUnprivileged;
using testing::ScopedEnvironment;
using testing::SmallDisk;
using testing::TempFolder;

// What IndexPageText gives for the title "Site Search" and the caption "Search"; at 351 bytes it
// is 17 more than the page for two empty strings, the 11 and 6 bytes of those texts.
const std::string kDefaultPage =
    R"html(<link rel=stylesheet href="style.css" type="text/css"><html><head><title>Site Search</title></head><body><script src="engine.js"></script><table><tr><td><form method="POST" name="form1"><p><input type="text" name="sub" size="20" class="text">&nbsp;<input type="button" class="button" name="Search" value="Search" onClick="dolt()"></form></body></html>)html";

// A program folder (with a blank and a "#" in its name, as users' folders may have) holding
// small templates, two style sheets and the preview folder; the user's cache folder is
// cache/ beside it.
class SearchBuildTest : public ::testing::Test {
  protected:
    // root_ is declared before program_, so the program path under it exists before builder_,
    // declared last, receives it.
    SearchBuildTest() : program_(root_ / "my tools #1/"), builder_(program_, items_, host_) {
        // Zergs mixes every line-break form, "\n\r" among them, for the line-break test.
        MakeProgramFolder(program_, {.styles = {{"Deadhunt", "body { color: red; }\n"},
                                                {"Zergs", "a\nb\rc\r\nd\n\re"}}});
    }

    std::string Preview() const { return program_ + "temp/"; }
    // What AssembleScript makes of the current inputs, for comparing with engine.js.
    std::string AssembledScript() const {
        // engine.js is compared with this rather than with a literal, so the tests hold whatever
        // the templates contain.
        std::string script;
        StringSink sink(script);
        ScriptAssembly(ScriptInputs{program_, &items_, host_.tags}).WriteTo(sink);
        return script;
    }

    TempFolder root_;
    // Points the user's cache at cache/ under root_, so a fallback preview never reaches the real
    // cache.
    ScopedEnvironment cache_home_{"XDG_CACHE_HOME", root_ / "cache"};
    std::string program_;
    ItemList items_;
    FakeBuildHost host_;
    SearchBuilder builder_;
};

// The title and the caption are put in as they are: a "</title>" or a quote in them is not
// escaped.
TEST(IndexPageTextTest, JoinsTheFixedPiecesWithTitleAndCaptionUnescaped) {
    EXPECT_EQ(IndexPageText("Site Search", "Search"), kDefaultPage);
    EXPECT_EQ(kDefaultPage.size(), 351u);
    // 351 - 334 = 17 = 11 + 6, so nothing else in the fixed pieces depends on the two texts.
    EXPECT_EQ(IndexPageText("", "").size(), 334u);
    const std::string page = IndexPageText("a</title>b", "say \"hi\"");
    EXPECT_NE(page.find("<title>a</title>b</title>"), std::string::npos);
    EXPECT_NE(page.find("value=\"say \"hi\"\" onClick"), std::string::npos);
}

TEST_F(SearchBuildTest, PreviewWritesTheThreeFilesAndShowsThePage) {
    host_.tags = LineList{"<i>banner</i>", "second"};
    builder_.PreviewBuild();

    // Only the three outputs appear in the preview folder.
    EXPECT_EQ(FolderListing(Preview()), "engine.js index.html style.css");
    const std::string script = GetFile(Preview() + "engine.js");
    EXPECT_EQ(script, AssembledScript());
    // The tags lines reach engine.js with their markup unchanged.
    EXPECT_NE(script.find("<i>banner</i>"), std::string::npos);
    EXPECT_EQ(GetFile(Preview() + "index.html"), kDefaultPage);
    EXPECT_EQ(GetFile(Preview() + "style.css"), "body { color: red; }\r\n");
    EXPECT_TRUE(host_.notices.empty());
    EXPECT_EQ(host_.addresses,
              std::vector<std::string>{"file://" + root_.path() + "my tools #1/temp/index.html"});
}

// Each "\n", "\r" and "\r\n" becomes "\r\n", so "\n\r" counts as two breaks; a NUL ends the text,
// so "x\r\n\0y" (5 bytes) gives "x\r\n".
TEST_F(SearchBuildTest, StyleSheetLineBreaksBecomeCrLfAndTheTextEndsAtNul) {
    host_.style = StyleChoice::FromText("Zergs");
    builder_.PreviewBuild();
    EXPECT_EQ(GetFile(Preview() + "style.css"), "a\r\nb\r\nc\r\nd\r\n\r\ne");

    PutFile(program_ + "Styles/Zergs.css", std::string("x\r\n\0y", 5));
    builder_.PreviewBuild();
    EXPECT_EQ(GetFile(Preview() + "style.css"), "x\r\n");
}

// A custom sheet is read anew at each build, and an empty one gives an empty style.css without a
// notice.
TEST_F(SearchBuildTest, CustomStyleSheetIsReadAtEveryBuild) {
    const std::string custom = root_ / "mine.css";
    PutFile(custom, "p { }\n");
    host_.style = StyleChoice::File(custom);
    builder_.PreviewBuild();
    EXPECT_EQ(GetFile(Preview() + "style.css"), "p { }\r\n");

    PutFile(custom, "");
    builder_.PreviewBuild();
    EXPECT_EQ(GetFile(Preview() + "style.css"), "");
    EXPECT_TRUE(host_.notices.empty());
}

// Each case makes the style step fail; the build still writes index.html and engine.js, keeps the
// former style.css, gives exactly one notice and shows the page.
TEST_F(SearchBuildTest, StyleFailuresGiveTheNoticeAndTheBuildGoesOn) {
    const struct {
        const char* name;
        StyleChoice style;
        bool style_css_is_folder;
    } cases[] = {
        {"style file missing from Styles", StyleChoice::FromText("Military"), false},
        {"custom entry with no file chosen", StyleChoice::File(""), false},
        {"custom file gone", StyleChoice::File(root_ / "gone.css"), false},
        {"custom name is a folder", StyleChoice::File(root_.path()), false},
        {"style.css cannot be written", StyleChoice(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh preview folder.
        std::filesystem::remove_all(Preview());
        std::filesystem::create_directories(Preview());
        if (c.style_css_is_folder) {
            // A folder named style.css makes writing that file fail.
            std::filesystem::create_directories(Preview() + "style.css");
        } else {
            PutFile(Preview() + "style.css", "former");
        }
        host_.style = c.style;
        // The host's records are cleared so each case's notice and address are counted alone.
        host_.notices.clear();
        host_.addresses.clear();

        builder_.PreviewBuild();

        EXPECT_EQ(host_.notices, std::vector<std::string>{"Can't load CSS file!"});
        EXPECT_EQ(GetFile(Preview() + "index.html"), kDefaultPage);
        EXPECT_EQ(GetFile(Preview() + "engine.js"), AssembledScript());
        if (!c.style_css_is_folder) {
            EXPECT_EQ(GetFile(Preview() + "style.css"), "former");
        }
        EXPECT_EQ(host_.addresses.size(), 1u);
    }
}

// A missing template stops the build before any file is written; an index.html that cannot be
// created stops it after engine.js, with no notice and no page shown.
TEST_F(SearchBuildTest, FailuresBeforeTheStyleStepStopTheBuild) {
    const struct {
        const char* name;
        std::function<void(const std::string& program)> arrange;
        std::string message;
        const char* written;
    } cases[] = {
        {"heading template missing",
         [](const std::string& program) {
             std::filesystem::remove(program + "system/heading.txt");
         },
         "Cannot open file \"" + program_ + "system/heading.txt\". No such file or directory", ""},
        {"engine template missing",
         [](const std::string& program) { std::filesystem::remove(program + "system/engine.txt"); },
         "Cannot open file \"" + program_ + "system/engine.txt\". No such file or directory", ""},
        {"index.html cannot be created",
         [](const std::string& program) {
             std::filesystem::create_directories(program + "temp/index.html");
         },
         "Cannot create file \"" + Preview() + "index.html\". Is a directory",
         "engine.js index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on a copy of the program folder, so the damage it does never reaches the
        // fixture's folder.
        TempFolder fresh;
        const std::string program = fresh / "p/";
        std::filesystem::copy(program_, program, std::filesystem::copy_options::recursive);
        c.arrange(program);
        builder_.SetProgramFolder(program);
        host_.addresses.clear();

        std::string expected = c.message;
        // The messages were written with the fixture's path; the copy's path takes its place.
        expected.replace(expected.find(program_), program_.size(), program);
        EXPECT_EQ(MessageOf([&] { builder_.PreviewBuild(); }), expected);
        // For the index.html case the listing shows engine.js and the folder named index.html that
        // blocked the write.
        EXPECT_EQ(FolderListing(program + "temp/"), c.written);
        EXPECT_TRUE(host_.addresses.empty());
        EXPECT_TRUE(host_.notices.empty());
    }
}

// The rights of `folder`: its permission bits.
unsigned Rights(const std::string& folder) {
    // Zeroed, so a folder that stat cannot reach reads as rights 0.
    struct stat info {};
    ::stat(folder.c_str(), &info);
    // 07777 keeps the permission, set-id and sticky bits and drops the file type.
    return info.st_mode & 07777;
}

// An installed program's folder holds no temp/ (or one that this user may not write): the
// preview goes into the user's cache folder, made on first use, for the user alone.
TEST_F(SearchBuildTest, WithoutItsOwnPreviewFolderThePreviewGoesToTheUsersCache) {
    // The fallback place: tolvane/temp/ under the cache folder.
    const std::string cached = root_ / "cache/tolvane/temp/";
    const struct {
        const char* temp;
        std::function<void()> arrange;
    } cases[] = {
        {"missing", [&] { std::filesystem::remove_all(Preview()); }},
        {"a file", [&] { PutFile(program_ + "temp", "in the way"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temp);
        // The cache is removed before each case, so the folders are made anew and their rights can
        // be checked.
        std::filesystem::remove_all(root_ / "cache");
        c.arrange();
        host_.addresses.clear();
        builder_.PreviewBuild();
        EXPECT_EQ(FolderListing(cached), "engine.js index.html style.css");
        EXPECT_EQ(GetFile(cached + "engine.js"), AssembledScript());
        EXPECT_EQ(host_.addresses, std::vector<std::string>{"file://" + cached + "index.html"});
        // Each folder the build made on the way is for the user alone, mode 0700.
        for (const std::string& made : {root_ / "cache", root_ / "cache/tolvane", cached}) {
            EXPECT_EQ(Rights(made), 0700u) << made;
        }
    }
}

// A failure to show the page comes out as the build's error, yet all three files are written
// first.
TEST_F(SearchBuildTest, NavigationFailureIsRaisedAfterAllFilesAreWritten) {
    host_.navigate_error = "The page cannot be shown";
    EXPECT_EQ(MessageOf([&] { builder_.PreviewBuild(); }), "The page cannot be shown");
    EXPECT_EQ(FolderListing(Preview()), "engine.js index.html style.css");
}

// The export folder "Tolvane Project" is made beside the file the user chose; the chosen name
// itself is not used.
TEST_F(SearchBuildTest, ExportCreatesTheProjectFolderAndShowsTheExportedPage) {
    const std::string base = root_ / "site/";
    std::filesystem::create_directories(base);
    host_.export_choice = base + "whatever.html";
    builder_.ExportBuild();

    const std::string project = base + "Tolvane Project/";
    EXPECT_EQ(FolderListing(project), "engine.js index.html style.css");
    // umask cannot be read without setting it, so it is set to 0 and put back on the next line.
    const mode_t umask_now = ::umask(0);
    ::umask(umask_now);
    // Unlike the cache folders, the export folder gets the usual rights, 0777 less the umask.
    EXPECT_EQ(Rights(project), 0777u & ~umask_now) << "a folder beside the site is shared";
    EXPECT_EQ(GetFile(project + "engine.js"), AssembledScript());
    EXPECT_EQ(GetFile(project + "style.css"), "body { color: red; }\r\n");
    // Export writes nothing into the preview folder.
    EXPECT_EQ(FolderListing(Preview()), "");
    EXPECT_EQ(host_.addresses, std::vector<std::string>{"file://" + project + "index.html"});
}

// Export writes the three files over earlier ones and leaves any other file in the folder.
TEST_F(SearchBuildTest, ExportOverwritesEarlierOutput) {
    const std::string project = root_ / "Tolvane Project/";
    std::filesystem::create_directories(project);
    for (const char* name : {"engine.js", "index.html", "style.css", "keep.txt"}) {
        PutFile(project + name, "earlier");
    }
    host_.export_choice = root_ / "index.html";
    builder_.ExportBuild();
    EXPECT_EQ(GetFile(project + "index.html"), kDefaultPage);
    EXPECT_EQ(GetFile(project + "engine.js"), AssembledScript());
    EXPECT_EQ(GetFile(project + "style.css"), "body { color: red; }\r\n");
    EXPECT_EQ(GetFile(project + "keep.txt"), "earlier");
}

// The host's export question comes back with no choice: nothing is made anywhere and no page is
// shown.
TEST_F(SearchBuildTest, CancelledExportDoesNothing) {
    builder_.ExportBuild();
    EXPECT_EQ(host_.export_questions, 1);
    EXPECT_EQ(FolderListing(root_.path()), "my tools #1");
    EXPECT_EQ(FolderListing(Preview()), "");
    EXPECT_TRUE(host_.addresses.empty());
}

TEST_F(SearchBuildTest, ExportFolderFailuresWriteNothing) {
    // A file named like the export folder makes the folder step fail; the file keeps its content.
    PutFile(root_ / "Tolvane Project", "a file in the way");
    host_.export_choice = root_ / "index.html";
    EXPECT_EQ(MessageOf([&] { builder_.ExportBuild(); }), "I/O error 183");
    EXPECT_EQ(GetFile(root_ / "Tolvane Project"), "a file in the way");

    host_.export_choice = root_ / "no such folder/index.html";
    // A chosen file in a folder that does not exist is refused, and that folder is not made.
    EXPECT_EQ(MessageOf([&] { builder_.ExportBuild(); }), "Invalid filename");
    EXPECT_FALSE(std::filesystem::exists(root_ / "no such folder"));

    EXPECT_TRUE(host_.addresses.empty());
    EXPECT_EQ(FolderListing(Preview()), "");
}

// Root is never refused a write, so the permission cases run as an unprivileged user. A
// preview folder that may not be written is passed over for the cache folder, whose creation
// fails here with the folder's error text.
TEST_F(SearchBuildTest, WithoutWriteAccessNothingIsWritten) {
    // base and temp/ are made read-only for the unprivileged user.
    const std::string base = root_ / "locked/";
    std::filesystem::create_directories(base);
    ::chmod(base.c_str(), 0555);
    ::chmod(Preview().c_str(), 0555);
    host_.export_choice = base + "index.html";
    // The cache folder would lie under the read-only base, so the fallback preview cannot be made
    // either.
    const ScopedEnvironment cache_home("XDG_CACHE_HOME", base + "cache");

    const std::string results = RunUnprivileged([&] {
        return MessageOf([&] { builder_.ExportBuild(); }) + "|" +
               MessageOf([&] { builder_.PreviewBuild(); });
    });
    // Both the export and the preview fail with the same text.
    EXPECT_EQ(results, "File access denied|File access denied");
    // Nothing is left in either folder.
    EXPECT_EQ(FolderListing(base), "");
    EXPECT_EQ(FolderListing(Preview()), "");
}

// An engine.js that does not fit keeps its former content and leaves no other file.
TEST_F(SearchBuildTest, FullDiskKeepsTheFormerFile) {
    SmallDisk disk(64 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    // Enough items that the new engine.js cannot fit on the filled disk.
    for (int i = 0; i < 2000; ++i) {
        items_.AppendItem("page" + std::to_string(i) + ".html", "a caption long enough to fill");
    }
    PutFile(disk.path() + "engine.js", "former script");
    disk.Fill();
    EXPECT_EQ(MessageOf([&] { builder_.BuildSearchFiles(disk.path()); }), "Stream write error");
    EXPECT_EQ(GetFile(disk.path() + "engine.js"), "former script");
    // Besides engine.js only filler is there; no partial or temporary file is left.
    EXPECT_EQ(FolderListing(disk.path()), "engine.js filler");
    EXPECT_TRUE(host_.addresses.empty());
}

// A site of three pages, its search page to be written into "site/Tolvane Project/", and items
// that link to its pages and elsewhere.
class FullTextBuildTest : public SearchBuildTest {
  protected:
    // Target is site/Tolvane Project/, so the items' "../" links lead to the site's pages.
    FullTextBuildTest() {
        std::filesystem::create_directories(Target());
        for (const char* name : {"a.html", "b.html", "refused.html"}) {
            PutFile(Site() + name, "<p>page</p>");
        }
        pages_.texts[Canonical("a.html")] = PageText{"en", "", {{0, "", "", "Alpha text"}}};
        // b.html has a second section with the key "beta", which the "#beta" link below picks out.
        pages_.texts[Canonical("b.html")] =
            PageText{"en", "", {{0, "", "", ""}, {1, "Beta", "beta", "Beta text"}}};
        // Two items link a.html (one with a query), one links b.html's beta section, one is an
        // outside address, missing.html has no file, and refused.html has a file but no text in
        // pages_.
        items_.SetItemLines({"../a.html=Page A", "https://example.com/=Elsewhere",
                             "../b.html#beta=Page B", "../a.html?again=Page A again",
                             "../missing.html=Missing", "../refused.html=Refused"});
        builder_.SetPageTextReaders(pages_.Readers());
    }

    std::string Site() const { return root_ / "site/"; }
    std::string Target() const { return Site() + "Tolvane Project/"; }
    std::string Canonical(const std::string& name) const {
        return std::filesystem::canonical(Site() + name).string();
    }
    // The expected engine.js of a full-text build names the index build actually written, so that
    // is read back from Target.
    std::string FullTextScript() const {
        std::string script;
        StringSink sink(script);
        ScriptAssembly(ScriptInputs{program_, &items_, host_.tags, kFullTextTemplate})
            .WriteTo(sink, testing::IndexBuildOf(Target()));
        return script;
    }

    testing::FakePageTexts pages_;
};

// Only linked pages that exist are read, and a.html only once though two items link it.
TEST_F(FullTextBuildTest, ReadsTheLinkedPagesOnceIntoTheIndexWithTheFullTextEngine) {
    builder_.BuildSearchFiles(Target());

    EXPECT_EQ(FolderListing(Target()), "engine.js index.html style.css tolvane-index");
    EXPECT_EQ(GetFile(Target() + "engine.js"), FullTextScript());
    // missing.html has no file and the outside address is no local page, so neither is read.
    EXPECT_EQ(pages_.reads, 3) << "a.html once, b.html, refused.html";
    const testing::ReadIndex index = testing::ReadWholeIndex(Target());
    // Reading refused.html fails, so only two pages enter the index.
    EXPECT_EQ(index.manifest["pages"].number, 2);
    EXPECT_EQ(index.postings.at("alpha"),
              (std::vector<testing::IndexPosting>{{1, 0, index.postings.at("alpha")[0].weight}}));
    EXPECT_EQ(index.postings.at("beta").size(), 1u);
    EXPECT_EQ(index.postings.at("beta")[0].item, 3u);
    EXPECT_EQ(index.postings.at("beta")[0].section, 1u);

    EXPECT_EQ(builder_.LastPagesReport().read, 2);
    // The failed page is named by its canonical path with the reader's message.
    EXPECT_EQ(builder_.LastPagesReport().skipped,
              (std::vector<std::pair<std::string, std::string>>{
                  {Canonical("refused.html"), "Cannot read " + Canonical("refused.html")}}));
}

// The preview lies elsewhere: its relative links are written from the link folder, so a result
// opens the page the export's link would; the export keeps the links as the list holds them.
TEST_F(FullTextBuildTest, ThePreviewsLinksLeadWhereTheExportsWould) {
    // Links of each kind: relative with a fragment, a full address, root-relative, fragment only,
    // and relative with a query.
    items_.SetItemLines({"../a.html#s=Page A", "https://example.com/=Elsewhere", "/root.html=Root",
                         "#top=Top", "b.html?x&#61;1=B"});
    builder_.SetLinkFolder(Target());
    builder_.PreviewBuild();
    // The blank in the link folder's path is written as %20 in the address.
    const std::string base = "file://" + WithoutTrailingSeparators(Site()) + "/Tolvane%20Project/";
    const std::string preview = GetFile(Preview() + "engine.js");
    // Only the relative links get the link folder's address in front; the other three stay as
    // written.
    for (const std::string& line :
         {"Address [1] = \"" + base + "../a.html#s\"",
          std::string("Address [2] = \"https://example.com/\""),
          std::string("Address [3] = \"/root.html\""), std::string("Address [4] = \"#top\""),
          "Address [5] = \"" + base + "b.html?x&#61;1\""}) {
        EXPECT_NE(preview.find(line + "\r\n"), std::string::npos) << line;
    }
    // The export writes the relative link unchanged.
    builder_.BuildSearchFiles(Target());
    EXPECT_NE(GetFile(Target() + "engine.js").find("Address [1] = \"../a.html#s\"\r\n"),
              std::string::npos);
}

// A build of the same pages, unchanged, into the same folder keeps its index: only the three
// files are made again (another title or style). A page changed on disk, or another list of
// pages, is read again.
TEST_F(FullTextBuildTest, AnUnchangedSiteKeepsItsIndexAcrossBuilds) {
    // The first build reads the three pages; its index build is kept to see whether later builds
    // keep it.
    builder_.BuildSearchFiles(Target());
    const std::string build = testing::IndexBuildOf(Target());
    ASSERT_EQ(pages_.reads, 3);
    host_.title = "Another title";
    builder_.BuildSearchFiles(Target());
    // Another title only makes the three files again.
    EXPECT_EQ(pages_.reads, 3) << "nothing read again";
    EXPECT_EQ(testing::IndexBuildOf(Target()), build);
    EXPECT_NE(GetFile(Target() + "index.html").find("Another title"), std::string::npos);
    // With the index kept, the report still gives two pages read and one skipped.
    EXPECT_EQ(builder_.LastPagesReport().read, 2);
    EXPECT_EQ(builder_.LastPagesReport().skipped.size(), 1u);

    PutFile(Site() + "b.html", "<p>page, longer now</p>");
    builder_.BuildSearchFiles(Target());
    // One page changed on disk makes all three be read again, 3 + 3 = 6, into a new index.
    EXPECT_EQ(pages_.reads, 6) << "a changed page: the index is made anew";
    EXPECT_NE(testing::IndexBuildOf(Target()), build);

    items_.SetItemLines({"../b.html=Page B", "../a.html=Page A"});
    builder_.BuildSearchFiles(Target());
    // Two items now link the two pages: 6 + 2 = 8 reads, and a.html is item 2.
    EXPECT_EQ(pages_.reads, 8) << "other items link the pages";
    EXPECT_EQ(testing::ReadWholeIndex(Target()).postings.at("alpha").at(0).item, 2u);
}

// A builder told to leave the former index (the window, which shows the new page first) removes
// it when asked afterwards; not when another build has replaced engine.js since, whose index
// it would take from the page.
TEST_F(FullTextBuildTest, AFormerIndexLeftForLaterGoesUnlessAnotherBuildCameSince) {
    // Each index lies in its own folder under tolvane-index/, named by its build.
    const std::string index_folder = Target() + "tolvane-index/";
    builder_.BuildSearchFiles(Target());
    const std::string first = testing::IndexBuildOf(Target());
    builder_.SetLeaveFormerIndexes(true);
    PutFile(Site() + "b.html", "<p>page, longer now</p>");
    builder_.BuildSearchFiles(Target());
    const std::string second = testing::IndexBuildOf(Target());
    // Both builds stay; the listing is sorted, hence min and max.
    EXPECT_EQ(FolderListing(index_folder), std::min(first, second) + " " + std::max(first, second));
    builder_.RemoveFormerIndexes();
    // Only the index engine.js names remains.
    EXPECT_EQ(FolderListing(index_folder), second);

    PutFile(Site() + "b.html", "<p>page, longer still</p>");
    builder_.BuildSearchFiles(Target());
    const std::string third = testing::IndexBuildOf(Target());
    FakeBuildHost other_host;
    // A second builder with its own host writes into the same folder after builder_'s third build.
    SearchBuilder other(program_, items_, other_host);
    other.SetPageTextReaders(pages_.Readers());
    other.SetLeaveFormerIndexes(true);
    PutFile(Site() + "b.html", "<p>page, longer than ever</p>");
    other.BuildSearchFiles(Target());
    const std::string fourth = testing::IndexBuildOf(Target());
    // builder_ asks after another builder replaced engine.js: the fourth index, which that
    // engine.js names, must stay.
    builder_.RemoveFormerIndexes();
    EXPECT_NE(FolderListing(index_folder).find(fourth), std::string::npos)
        << "the index engine.js names now stays";
    other.RemoveFormerIndexes();
    // The builder that made the fourth index removes the rest and leaves it alone.
    EXPECT_EQ(FolderListing(index_folder), fourth);
}

// The preview writes elsewhere but finds the pages the export would.
TEST_F(FullTextBuildTest, LinksAreCountedFromTheLinkFolderWhenOneIsSet) {
    // With a link folder the preview counts the "../" links from Target, finds the site's pages
    // and writes the index into the preview folder only.
    builder_.SetLinkFolder(Target());
    builder_.PreviewBuild();
    EXPECT_EQ(testing::ReadWholeIndex(Preview()).manifest["pages"].number, 2);
    EXPECT_FALSE(std::filesystem::exists(Target() + "tolvane-index"));

    // Without it the links are counted from the preview folder, where they lead to no page, so no
    // index is made.
    builder_.SetLinkFolder(std::nullopt);
    builder_.PreviewBuild();
    EXPECT_EQ(FolderListing(Preview()), "engine.js index.html style.css");
    EXPECT_EQ(builder_.LastPagesReport().read, 0);
}

// A build that reads no page writes the three files exactly as a build of captions alone, and
// removes the index an earlier build left.
TEST_F(FullTextBuildTest, WithoutPagesReadTheThreeFilesAreAsBeforeAndTheIndexGoes) {
    // Each case leaves no page to read after a build that made an index.
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no page reader (captions only)", [this] { builder_.SetPageTextReaders(nullptr); }},
        {"no local links",
         [this] {
             items_.SetItemLines({"https://example.com/=Elsewhere", "/a.html=Root"});
         }},
        {"every page refused (changed since)",
         [this] {
             pages_.texts.clear();
             PutFile(Site() + "a.html", "<p>now unreadable</p>");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        builder_.BuildSearchFiles(Target());
        // The first build of each pass has made an index for the second build to remove.
        ASSERT_TRUE(std::filesystem::exists(Target() + "tolvane-index"));
        c.arrange();
        builder_.BuildSearchFiles(Target());
        EXPECT_EQ(FolderListing(Target()), "engine.js index.html style.css");
        // With no page read, engine.js is the captions-only script.
        EXPECT_EQ(GetFile(Target() + "engine.js"), AssembledScript());
        EXPECT_EQ(builder_.LastPagesReport().read, 0);

        // The readers, a.html's text and the items are put back for the next pass.
        builder_.SetPageTextReaders(pages_.Readers());
        pages_.texts[Canonical("a.html")] = PageText{"en", "", {{0, "", "", "Alpha text"}}};
        items_.SetItemLines({"../a.html=Page A"});
    }
}

// A failure while the pages are read and indexed stops the build: the former index, with every
// piece, and the former engine.js stay.
TEST_F(FullTextBuildTest, AFailureWhileIndexingLeavesTheFormerFiles) {
    // A good first build whose engine.js, index build and pieces must outlast the failure.
    builder_.BuildSearchFiles(Target());
    const std::string script = GetFile(Target() + "engine.js");
    const std::string build = testing::IndexBuildOf(Target());
    const std::string pieces = FolderListing(Target() + "tolvane-index/" + build);

    std::vector<std::string> lines;
    // 300 pages of 3000 words each, so the failure at p250 comes well into the indexing.
    for (int i = 0; i < 300; ++i) {
        PutFile(Site() + "p" + std::to_string(i) + ".html", "x");
        lines.push_back("../p" + std::to_string(i) + ".html=P" + std::to_string(i));
    }
    items_.SetItemLines(LineList(lines));
    std::string text;
    for (int k = 0; k < 3000; ++k) {
        text += " word" + std::to_string(k);
    }
    // The reader made here throws at p250 and gives the word text for every other page.
    builder_.SetPageTextReaders([&text] {
        return [&text](const PageToRead& page) {
            if (page.path.ends_with("p250.html")) {
                throw std::bad_alloc();
            }
            return PageText{"", "", {{0, "", "", text}}};
        };
    });
    // The exception comes out of the build unchanged.
    EXPECT_THROW(builder_.BuildSearchFiles(Target()), std::bad_alloc);

    EXPECT_EQ(GetFile(Target() + "engine.js"), script);
    // Only the former index build remains; the failed one leaves no folder.
    EXPECT_EQ(FolderListing(Target() + "tolvane-index"), build);
    EXPECT_EQ(FolderListing(Target() + "tolvane-index/" + build), pieces);
    EXPECT_EQ(testing::ReadWholeIndex(Target()).manifest["pages"].number, 2);
}

// Only what a visitor of the site could open is read: a page beside the site (a generator's
// drafts), a file: address outside it, a page no other user may read and a folder an .htaccess
// closes are left out and named, unless the build is told to read closed pages.
TEST_F(FullTextBuildTest, ReadsOnlyWhatTheSitePublishes) {
    // draft.html and other.html lie outside the site, private/ holds an .htaccess that denies all,
    // and mine.html its owner alone may read; each has text, so only these rules keep it out.
    std::filesystem::create_directories(root_ / "drafts");
    std::filesystem::create_directories(Site() + "private");
    PutFile(root_ / "drafts/draft.html", "x");
    PutFile(root_ / "drafts/other.html", "x");
    // The directive is matched though its case and spacing differ.
    PutFile(Site() + "private/.htaccess", "# staff only\n  Require   ALL denied\n");
    PutFile(Site() + "private/p.html", "x");
    PutFile(Site() + "mine.html", "x");
    // Owner read and write only, so no other user may read it.
    std::filesystem::permissions(Site() + "mine.html", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
    const std::string draft = std::filesystem::canonical(root_ / "drafts/draft.html").string();
    const std::string other = std::filesystem::canonical(root_ / "drafts/other.html").string();
    for (const std::string& page :
         {draft, other, Canonical("private/p.html"), Canonical("mine.html")}) {
        pages_.texts[page] = PageText{"", "", {{0, "", "", "Closed text"}}};
    }
    // draft.html is reached by a relative link and other.html by a file: address.
    items_.SetItemLines({"../a.html=A", "../../drafts/draft.html=Draft",
                         "file://" + other + "=Other", "../private/p.html=Private",
                         "../mine.html=Mine"});
    builder_.BuildSearchFiles(Target());

    const std::string site = WithoutTrailingSeparators(Site());
    const auto skipped = [](const std::string& page, const std::string& why) {
        return std::pair<std::string, std::string>(page, "Skipped page \"" + page + "\": " + why);
    };
    // Only a.html is read.
    EXPECT_EQ(builder_.LastPagesReport().read, 1);
    // The report names the site folder without its trailing slash.
    EXPECT_EQ(builder_.LastPagesReport().site_folder, site);
    EXPECT_EQ(builder_.LastPagesReport().skipped,
              (std::vector<std::pair<std::string, std::string>>{
                  skipped(draft, "it lies outside the site folder \"" + site + "\""),
                  skipped(other, "it lies outside the site folder \"" + site + "\""),
                  skipped(Canonical("private/p.html"),
                          "an .htaccess file closes \"" + site + "/private\""),
                  skipped(Canonical("mine.html"), "no other user may read it")}));
    EXPECT_EQ(testing::ReadWholeIndex(Target()).postings.count("closed"), 0u);

    // With closed pages allowed all five are read, and "closed" is found in the four that hold it.
    builder_.SetReadClosedPages(true);
    builder_.BuildSearchFiles(Target());
    EXPECT_EQ(builder_.LastPagesReport().read, 5);
    EXPECT_EQ(testing::ReadWholeIndex(Target()).postings.at("closed").size(), 4u);
}

// The site folder: the one given, else the link folder's parent when the link folder is the
// site's export folder, else the link folder itself.
TEST_F(FullTextBuildTest, TheSiteFolderIsGivenOrWorkedOutFromTheLinkFolder) {
    // Target is the site's export folder, so its parent site/ is the site folder; any other folder
    // is its own site folder, and a folder that was set wins.
    EXPECT_EQ(builder_.SiteFolderFor(Target()), Site());
    EXPECT_EQ(builder_.SiteFolderFor(root_ / "search/"), root_ / "search/");
    builder_.SetSiteFolder(root_ / "elsewhere/");
    EXPECT_EQ(builder_.SiteFolderFor(Target()), root_ / "elsewhere/");
}

// The link folder is the preview's: the export counts the links from where it writes, as the
// page it writes does.
TEST_F(FullTextBuildTest, OnlyThePreviewCountsTheLinksFromTheLinkFolder) {
    // The link folder applies to the preview alone.
    builder_.SetLinkFolder(Target());
    std::filesystem::create_directories(root_ / "elsewhere");
    builder_.BuildSearchFiles(root_ / "elsewhere/");
    // From elsewhere/ the "../" links lead to no site page.
    EXPECT_EQ(builder_.LastPagesReport().read, 0);
    builder_.PreviewBuild();
    // The preview counts them from Target and reads a.html and b.html.
    EXPECT_EQ(builder_.LastPagesReport().read, 2);
}

// Pages a scan found are read from their files, whatever their links say.
TEST_F(FullTextBuildTest, ScannedPagesAreReadFromTheirFilesWhateverTheirLinks) {
    // Neither link is local, yet both pages are read from the files the scan paired with them.
    items_.SetItemLines({"https://example.com/a.html=A", "/b.html=B"});
    builder_.SetScannedPages(
        {{"https://example.com/a.html", Site() + "a.html"}, {"/b.html", Site() + "b.html"}});
    builder_.SetSiteFolder(Site());
    std::filesystem::create_directories(root_ / "search");
    builder_.BuildSearchFiles(root_ / "search/");
    EXPECT_EQ(builder_.LastPagesReport().read, 2);
    EXPECT_EQ(testing::ReadWholeIndex(root_ / "search/").postings.count("alpha"), 1u);
}

// The search page never replaces a page an item links to, however the link or the page names
// it: the build is refused before anything is written, also when no page is read. An earlier
// search page there is the build's own, and is replaced.
TEST_F(FullTextBuildTest, NeverReplacesALinkedPage) {
    // The refusal names the site folder without its trailing slash and suggests its "Tolvane
    // Project" folder.
    const std::string site = WithoutTrailingSeparators(Site());
    const std::string refusal = "Cannot write the search page into \"" + site +
                                "\": its index.html is a page of the site, which item 1 links "
                                "to. Write it into \"" +
                                site + "/Tolvane Project\" instead";
    const struct {
        const char* link;
        bool read_pages;
        bool index_is_a_link;  // index.html leads to home.html
    } cases[] = {{"index.html", true, false},   {"./index.html#top", true, false},
                 {"index%2Ehtml", true, false}, {"inde%78.html?x", false, false},
                 {"index.html", false, false},  {"home.html", true, true},
                 {"home%2Ehtml", false, true},  {"index.html", false, true}};
    // Every case names the site's index.html another way (a "./" prefix, a fragment, a query, a
    // percent-encoded letter, or home.html when index.html links to it), with and without page
    // reading, and each gives the same refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        std::filesystem::remove(Site() + "index.html");
        PutFile(Site() + "home.html", "<title>Home</title>");
        if (c.index_is_a_link) {
            // A relative symbolic link, resolved within site/.
            std::filesystem::create_symlink("home.html", Site() + "index.html");
        } else {
            PutFile(Site() + "index.html", "<title>Home</title>");
        }
        items_.SetItemLines({std::string(c.link) + "=Home", "a.html=A"});
        builder_.SetPageTextReaders(c.read_pages ? pages_.Readers() : nullptr);
        EXPECT_EQ(MessageOf([&] { builder_.BuildSearchFiles(Site()); }), refusal);
        EXPECT_EQ(GetFile(Site() + "index.html"), "<title>Home</title>");
        EXPECT_EQ(GetFile(Site() + "home.html"), "<title>Home</title>");
        // The refusal comes before engine.js is written.
        EXPECT_FALSE(std::filesystem::exists(Site() + "engine.js"));
    }
    // No item links to the page: it is replaced (as the window's export always did). Then the
    // page there is this program's own, and an item linking to it changes nothing.
    items_.SetItemLines({"a.html=A"});
    // With no item linking to it, the earlier index.html is replaced.
    builder_.BuildSearchFiles(Site());
    // From here on index.html holds the search page, which the builder treats as its own.
    EXPECT_TRUE(HoldsSearchPage(Site() + "index.html"));
    items_.SetItemLines({"index.html=Search", "a.html=A"});
    // Two builds, to show that replacing its own page keeps working from build to build.
    builder_.BuildSearchFiles(Site());
    builder_.BuildSearchFiles(Site());
    EXPECT_TRUE(HoldsSearchPage(Site() + "index.html"));

    // Inside the site's own "Tolvane Project", another folder is suggested.
    PutFile(Target() + "index.html", "<title>Project page</title>");
    items_.SetItemLines({"index.html=Project"});
    // Inside Target the suggestion is a folder of its own, not another Tolvane Project.
    EXPECT_EQ(MessageOf([&] { builder_.BuildSearchFiles(Target()); }),
              "Cannot write the search page into \"" + Target().substr(0, Target().size() - 1) +
                  "\": its index.html is a page of the site, which item 1 links to. Write it into "
                  "a folder of its own instead");
}

// A disk that fills while engine.js is written, after the new index: the former engine.js still
// names the former index, which is all there; nothing of the new build is left.
TEST_F(FullTextBuildTest, AFullDiskAtEngineJsKeepsTheFormerPageWithItsIndex) {
    // 512 KiB: room for the first build, but not for engine.js with 20000 more items.
    SmallDisk disk(512 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    const std::string site = disk.path() + "site/";
    const std::string target = site + "Tolvane Project/";
    std::filesystem::create_directories(target);
    PutFile(site + "a.html", "x");
    pages_.texts = {{std::filesystem::canonical(site + "a.html").string(),
                     PageText{"en", "", {{0, "", "", "Alpha text"}}}}};
    items_.SetItemLines({"../a.html=Page A"});
    // The first build makes a full-text index.
    builder_.BuildSearchFiles(target);
    const std::string script = GetFile(target + "engine.js");
    const std::string build = testing::IndexBuildOf(target);
    const std::string listing = FolderListing(target + "tolvane-index/" + build);

    for (int i = 0; i < 20'000; ++i) {
        items_.AppendItem("page" + std::to_string(i) + ".html", "a caption long enough to fill");
    }
    // The new index is written before engine.js, and the disk fills at engine.js.
    EXPECT_EQ(MessageOf([&] { builder_.BuildSearchFiles(target); }), "Stream write error");
    EXPECT_EQ(GetFile(target + "engine.js"), script);
    // Only the former index build is left; the new one is gone.
    EXPECT_EQ(FolderListing(target + "tolvane-index"), build);
    EXPECT_EQ(FolderListing(target + "tolvane-index/" + build), listing);
    // The former index still finds its word.
    EXPECT_EQ(testing::ReadWholeIndex(target).postings.count("alpha"), 1u);
}

// The notice names the first five skipped pages with their reasons, each ended by "." and a line
// break, and counts the rest.
TEST(SkippedPagesNoticeTest, NamesTheFirstFivePagesAndCountsTheRest) {
    PagesReport report;
    report.site_folder = "/srv/site";
    // A report with no skipped page gives an empty notice.
    EXPECT_EQ(SkippedPagesNotice(report), "");
    for (int i = 1; i <= 7; ++i) {
        report.skipped.emplace_back("/p" + std::to_string(i),
                                    "Skipped page \"/p" + std::to_string(i) + "\": why");
    }
    EXPECT_EQ(SkippedPagesNotice(report),
              "7 linked pages are searched by their captions alone (the site folder is "
              "\"/srv/site\"):\nSkipped page \"/p1\": why.\nSkipped page \"/p2\": why.\n"
              "Skipped page \"/p3\": why.\nSkipped page \"/p4\": why.\nSkipped page \"/p5\": "
              "why.\n... and 2 more.");
}
}  // namespace
}  // namespace tolvane
