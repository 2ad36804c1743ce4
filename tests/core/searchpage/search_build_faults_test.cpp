// Builds against a hostile file system and odd inputs: a disk that fills up at each of the three
// output files, output files the user may not write (checked as an unprivileged user), links,
// templates and style sheets that are empty, binary, huge, unreadable or folders, and item
// lists far from the usual. Each failure shows its exact message and keeps every former file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/files/error.h"
#include "core/items/item_list.h"
#include "core/searchpage/script_assembly.h"
#include "core/searchpage/search_build.h"
#include "tests/support/core_fakes.h"
#include "tests/support/fault_env.h"
#include "tests/support/program_folder.h"

namespace tolvane {
namespace {

using namespace std::string_literals;
using testing::FakeBuildHost;
using testing::FolderListing;
using testing::GetFile;
using testing::MessageOf;
using testing::PutFile;
using testing::RunUnprivileged;
using testing::ScopedEnvironment;
using testing::SmallDisk;
using testing::TempFolder;

// The prefix check in HugeAndOddListsBuild compares engine.js against this heading followed by the
// count line, so the heading must come out unchanged.
const std::string kHeading = "var Keyword = new Array();\r\nvar Address = new Array();\r\n";
// DefaultScript assumes this engine splits at kEngineMarker into "function dolt() {\r\n  " before
// and " i++) {}\r\n}\r\n" after, and HugeAndOddListsBuild finds the end of the item lines by
// searching for "function dolt()".
const std::string kEngine = testing::SmallEngine();
// Already in CRLF, so a copied style.css is expected to equal it byte for byte.
const std::string kStyle = "body { color: red; }\r\n";

// A program folder with both templates, one style sheet and the preview folder.
// Public, so that the cases' arrange steps can reach it.
class BuildFaultsTest : public ::testing::Test {
  public:
    // builder_ is declared last, so program_, items_ and host_ are constructed before this
    // initializer hands them to it.
    BuildFaultsTest() : builder_(program_.path(), items_, host_) {
        // This tags line is what puts ' tags' into the write statement that ScriptFor expects.
        host_.tags = LineList{"tags"};
        testing::MakeProgramFolder(
            program_.path(),
            {.heading = kHeading, .engine = kEngine, .styles = {{"Deadhunt", kStyle}}});
        MakePreviewFolder();
    }

    // Empty, and writable by the unprivileged user too.
    void MakePreviewFolder() {
        // Whatever a case left at temp/ (a file, output files, other rights) goes first, so every
        // case starts from an empty folder.
        std::filesystem::remove_all(program_ / "temp");
        std::filesystem::create_directories(Preview());
        ::chmod(Preview().c_str(), 0777);
    }

    // Ends in "/", so output file names are appended to it directly.
    std::string Preview() const { return program_ / "temp/"; }

    // engine.js for the start-up item and the tags line "tags", around the given templates.
    static std::string ScriptFor(const std::string& heading, const std::string& engine_before,
                                 const std::string& engine_after) {
        // The start-up item gives the count 1 with the caption "First record" and the link
        // "index.shtml"; the engine template is split around the write statement into
        // engine_before and engine_after.
        return heading +
               "Keyword [0] = 1\r\nKeyword [1] = \"First record\"\r\n"
               "Address [1] = \"index.shtml\"\r\n" +
               engine_before + "MsgBox.document.write(' '+ ' tags<hr>');" + engine_after;
    }
    // The script this fixture's own templates give, for tests that leave them unchanged.
    static std::string DefaultScript() {
        return ScriptFor(kHeading, "function dolt() {\r\n  ",
                         std::string(kEngineMarker) + " i++) {}\r\n}\r\n");
    }

    // Each file holds "former " and its name, so States can tell it apart; mode 0666 lets the
    // unprivileged user overwrite it.
    void PutFormerOutput(const std::string& folder) {
        for (const char* name : {"engine.js", "index.html", "style.css"}) {
            PutFile(folder + name, std::string("former ") + name);
            ::chmod((folder + name).c_str(), 0666);
        }
    }
    // What each output file holds: "former" or "new" (as this build would write it).
    std::string States(const std::string& folder) {
        std::string states;
        for (const char* name : {"engine.js", "index.html", "style.css"}) {
            // A file that holds anything but its exact former text, even an empty one, counts as
            // "new".
            const std::string content = GetFile(folder + name);
            // Names are joined with one blank, so the three files give e.g. "new former former".
            states += std::string(states.empty() ? "" : " ") +
                      (content == std::string("former ") + name ? "former" : "new");
        }
        return states;
    }

    // Declared before builder_, whose initializer reads its path.
    TempFolder program_;
    // The user's cache folder, where a preview goes when temp/ will not do.
    TempFolder cache_;
    // For the fixture's whole life a fallback preview goes into cache_, a temporary folder.
    ScopedEnvironment cache_home_{"XDG_CACHE_HOME", cache_.path()};
    ItemList items_;
    FakeBuildHost host_;
    SearchBuilder builder_;
};

// Each case makes one output file larger than the disk and checks that the files written before
// it, in the order engine.js, index.html, style.css, are new and the rest keep their former
// content.
TEST_F(BuildFaultsTest, AFullDiskAtEachOutputFileKeepsItsFormerContent) {
    const struct {
        const char* fault;
        // 2 << 20 is 2 MiB, twice the 1 << 20 byte disk, so the file it enlarges cannot fit.
        std::function<void(BuildFaultsTest&)> make_too_big;
        std::string message;
        std::string states;
        std::vector<std::string> notices;
    } cases[] = {
        {"engine.js",
         [](BuildFaultsTest& t) { t.items_.AppendItem("big.html", std::string(2 << 20, 'x')); },
         "Stream write error",
         "former former former",
         {}},
        {"index.html",
         [](BuildFaultsTest& t) { t.host_.title = std::string(2 << 20, 't'); },
         "Stream write error",
         "new former former",
         {}},
        {"style.css",
         [](BuildFaultsTest& t) {
             // A style sheet too big to copy is no error: the build goes on with the notice and
             // the former style.css.
             PutFile(t.program_ / "Styles/Deadhunt.css", std::string(2 << 20, 's'));
         },
         "no error",
         "new new former",
         {"Can't load CSS file!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // GTEST_SKIP ends the whole test body, so without root no case runs.
        if (!testing::IsRoot()) {
            GTEST_SKIP() << "mounting a small disk needs root";
        }
        // A fresh disk for each case, so space an earlier case used does not count against this
        // one.
        SmallDisk disk(1 << 20);
        ASSERT_TRUE(disk.mounted());
        // Items, host and style sheet are set back because the previous case enlarged one of them.
        items_.SetItemLines(LineList{ItemList::kInitialLine});
        host_ = FakeBuildHost();
        host_.tags = LineList{"tags"};
        PutFile(program_ / "Styles/Deadhunt.css", kStyle);
        PutFormerOutput(disk.path());
        c.make_too_big(*this);

        // This builds into the disk folder directly, not through the preview.
        EXPECT_EQ(MessageOf([&] { builder_.BuildSearchFiles(disk.path()); }), c.message);
        EXPECT_EQ(States(disk.path()), c.states);
        EXPECT_EQ(host_.notices, c.notices);
        // The page is shown only when the build ran to its end.
        EXPECT_EQ(host_.addresses.size(), c.message == "no error" ? 1u : 0u);
        // No temporary or partial file is left beside the three outputs.
        EXPECT_EQ(FolderListing(disk.path()), "engine.js index.html style.css");
    }
}

// Each case makes one output file read-only; the files before it in build order are new, the
// failing one and those after it keep their former content.
TEST_F(BuildFaultsTest, ReadOnlyOutputFilesAsAnUnprivilegedUser) {
    const struct {
        const char* file;
        std::string message;
        std::string states;
        std::string notices;
    } cases[] = {
        {"engine.js", "Cannot create file \"" + Preview() + "engine.js\". Permission denied",
         "former former former", ""},
        {"index.html", "Cannot create file \"" + Preview() + "index.html\". Permission denied",
         "new former former", ""},
        {"style.css", "no error", "new new former", "Can't load CSS file!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Every case restores the three former files, since the case before made some of them new.
        PutFormerOutput(Preview());
        ::chmod((Preview() + c.file).c_str(), 0444);
        // The message and the first notice come back from the unprivileged run as one string,
        // "message|notice".
        const std::string seen = RunUnprivileged([&] {
            const std::string message = MessageOf([&] { builder_.PreviewBuild(); });
            return message + "|" + (host_.notices.empty() ? "" : host_.notices[0]);
        });
        EXPECT_EQ(seen, c.message + "|" + c.notices);
        EXPECT_EQ(States(Preview()), c.states);
        ::chmod((Preview() + c.file).c_str(), 0644);
    }
}

// A shared web folder: the user may write its files but not the folder itself, so the files
// are written in place. On a full disk that is still a write error.
TEST_F(BuildFaultsTest, WritableOutputFilesInAClosedFolderAsAnUnprivilegedUser) {
    // Root is needed to mount the disk, while the build itself runs unprivileged below.
    if (!testing::IsRoot()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    SmallDisk disk(1 << 20);
    ASSERT_TRUE(disk.mounted());
    const std::string shared = disk.path() + "shared/";
    // First with room enough, then with an item of 2 MiB on a 1 MiB disk.
    for (const bool disk_full : {false, true}) {
        SCOPED_TRACE(disk_full ? "full disk" : "room enough");
        // Made again on each pass because the end of the pass removes it.
        std::filesystem::create_directories(shared);
        ::chmod(shared.c_str(), 0777);
        PutFormerOutput(shared);
        ::chmod(shared.c_str(), 0555);
        // The former pass may have appended the big item.
        items_.SetItemLines(LineList{ItemList::kInitialLine});
        if (disk_full) {
            items_.AppendItem("big.html", std::string(2 << 20, 'x'));
        }
        const std::string seen =
            RunUnprivileged([&] { return MessageOf([&] { builder_.BuildSearchFiles(shared); }); });
        // A folder the user may not write does not stop the build when the files themselves are
        // writable; only the full disk does.
        EXPECT_EQ(seen, disk_full ? "Stream write error" : "no error");
        // In both passes the closed folder holds only the three files.
        EXPECT_EQ(FolderListing(shared), "engine.js index.html style.css");
        if (!disk_full) {
            EXPECT_EQ(States(shared), "new new new");
            EXPECT_EQ(GetFile(shared + "engine.js"), DefaultScript());
            EXPECT_EQ(GetFile(shared + "style.css"), kStyle);
        }
        ::chmod(shared.c_str(), 0777);
        // The folder was opened again just before, else its files could not be removed.
        std::filesystem::remove_all(shared);
    }
}

// The preview folder's three names are symbolic links into site/; the build writes the targets and
// keeps the links.
TEST_F(BuildFaultsTest, LinkedOutputFilesAreWrittenThroughAndStayLinks) {
    std::filesystem::create_directories(program_ / "site");
    for (const char* name : {"engine.js", "index.html", "style.css"}) {
        PutFile(program_ / "site/" + name, "former");
        ::symlink((program_ / "site/" + name).c_str(), (Preview() + name).c_str());
    }
    builder_.PreviewBuild();
    EXPECT_EQ(GetFile(program_ / "site/engine.js"), DefaultScript());
    EXPECT_EQ(GetFile(program_ / "site/style.css"), kStyle);
    // Had the build replaced the link with a plain file, this would fail.
    EXPECT_TRUE(std::filesystem::is_symlink(Preview() + "index.html"));
    EXPECT_EQ(host_.addresses.size(), 1u);
}

// Each case breaks one folder or template; the build must fail with the exact message, show no
// page and write nothing into the preview folder.
TEST_F(BuildFaultsTest, UnusableFoldersAndTemplatesStopTheBuildBeforeAnyWrite) {
    const struct {
        const char* fault;
        std::function<void(BuildFaultsTest&)> arrange;
        std::string message;
        bool unprivileged;
    } cases[] = {
        {"the preview folder is a file, and so is the cache folder",
         [](BuildFaultsTest& t) {
             // Both the preview folder and the cache folder's tolvane entry become plain files, so
             // neither place can take the preview.
             std::filesystem::remove_all(t.Preview());
             PutFile(t.program_ / "temp", "a file");
             PutFile(t.cache_ / "tolvane", "a file");
         },
         "I/O error 183", false},
        {"the heading template is a folder",
         [](BuildFaultsTest& t) {
             // A folder in place of the template makes opening it fail with "Is a directory".
             std::filesystem::remove(t.program_ / "system/heading.txt");
             std::filesystem::create_directory(t.program_ / "system/heading.txt");
         },
         "Cannot open file \"" + program_.path() + "system/heading.txt\". Is a directory", false},
        {"the engine template cannot be read",
         [](BuildFaultsTest& t) { ::chmod((t.program_ / "system/engine.txt").c_str(), 0); },
         "Cannot open file \"" + program_.path() + "system/engine.txt\". Permission denied", true},
        {"the program folder is gone",
         [](BuildFaultsTest& t) { t.builder_.SetProgramFolder(t.program_ / "moved/"); },
         "Cannot open file \"" + program_.path() + "moved/system/heading.txt\". " +
             "No such file or directory",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        c.arrange(*this);
        auto build = [&] { return MessageOf([&] { builder_.PreviewBuild(); }); };
        // Only the unreadable-template case runs unprivileged, since root reads a mode-0 file.
        EXPECT_EQ(c.unprivileged ? RunUnprivileged(build) : build(), c.message);
        EXPECT_TRUE(host_.addresses.empty());
        // In the first case temp/ is a file, so there is no folder to list.
        if (std::filesystem::is_directory(Preview())) {
            EXPECT_EQ(FolderListing(Preview()), "");
        }
        // Put the program folder back for the next case.
        builder_.SetProgramFolder(program_.path());
        // Every repair is done after every case, whichever one broke something, so the next case
        // starts from the fixture's state.
        MakePreviewFolder();
        std::filesystem::remove_all(cache_ / "tolvane");
        std::filesystem::remove_all(program_ / "system/heading.txt");
        PutFile(program_ / "system/heading.txt", kHeading);
        ::chmod((program_ / "system/engine.txt").c_str(), 0644);
    }
}

TEST_F(BuildFaultsTest, EmptyBinaryAndHugeTemplatesAndStyleSheetsAreCopiedByTheRules) {
    // A single 40 MiB line with no break in it.
    const std::string huge_line(40 << 20, 'h');
    // The s suffix keeps the embedded NUL bytes; counted from zero, the first NUL is byte 8.
    const std::string binary = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s;
    const struct {
        const char* kind;
        std::string heading;
        std::string engine;
        std::string style;
        std::string script;
        std::string style_css;
    } cases[] = {
        {"empty", "", "", "", ScriptFor("", "", "\r\n"), ""},
        {"binary style sheet", "", "", binary, ScriptFor("", "", "\r\n"), "\x89PNG\r\n\x1A\r\n"},
        {"huge", huge_line + "\n", huge_line + "\n", huge_line,
         ScriptFor(huge_line + "\r\n", "", huge_line + "\r\n"), huge_line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        PutFile(program_ / "system/heading.txt", c.heading);
        PutFile(program_ / "system/engine.txt", c.engine);
        PutFile(program_ / "Styles/Deadhunt.css", c.style);
        builder_.PreviewBuild();
        // EXPECT_TRUE on == reports a mismatch without printing both strings, which here may be 40
        // MiB each.
        EXPECT_TRUE(GetFile(Preview() + "engine.js") == c.script);
        // For the binary sheet the copy stops at the NUL at byte 8 and its lone "\n" becomes
        // "\r\n", giving "\x89PNG\r\n\x1A\r\n".
        EXPECT_TRUE(GetFile(Preview() + "style.css") == c.style_css);
        // Notices are never cleared in this loop, so no case may add one.
        EXPECT_TRUE(host_.notices.empty());
    }
}

// A template cut at a NUL byte would give a page that fails with a syntax error: it is refused,
// named, and nothing is written.
TEST_F(BuildFaultsTest, ATemplateHoldingANulByteIsRefused) {
    // Byte 8 is the first NUL, the offset the refusal names.
    const std::string binary = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s;
    for (const char* name : {"heading.txt", "engine.txt"}) {
        SCOPED_TRACE(name);
        // A fresh output folder per template, so its listing shows whether this pass wrote
        // anything.
        TempFolder preview;
        const std::string template_path = program_ / "system/" + name;
        // Kept and written back after the pass, so the second pass starts with a good heading.
        const std::string former = GetFile(template_path);
        PutFile(template_path, binary);
        EXPECT_EQ(MessageOf([&] { builder_.BuildSearchFiles(preview.path()); }),
                  "Cannot use file \"" + template_path +
                      "\". It holds a NUL byte at offset 8, so it is no text file");
        EXPECT_EQ(testing::FolderListing(preview.path()), "");
        PutFile(template_path, former);
    }
}

// The unreadable style sheet costs only style.css: engine.js is still written in full and the
// notice is given.
TEST_F(BuildFaultsTest, AStyleSheetThatCannotBeReadGivesTheNoticeAsAnUnprivilegedUser) {
    PutFile(Preview() + "style.css", "former");
    ::chmod((program_ / "Styles/Deadhunt.css").c_str(), 0);
    const std::string seen = RunUnprivileged([&] {
        const std::string message = MessageOf([&] { builder_.PreviewBuild(); });
        return message + "|" + (host_.notices.empty() ? "" : host_.notices[0]);
    });
    EXPECT_EQ(seen, "no error|Can't load CSS file!");
    EXPECT_EQ(GetFile(Preview() + "style.css"), "former");
    EXPECT_EQ(GetFile(Preview() + "engine.js"), DefaultScript());
}

// Lists as users have them build like any other: every item reaches engine.js.
TEST_F(BuildFaultsTest, HugeAndOddListsBuild) {
    // One million items with distinct captions, added one line at a time.
    LineList million;
    for (int i = 1; i <= 1'000'000; ++i) {
        million.PushBack("p" + std::to_string(i) + ".html=Caption " + std::to_string(i));
    }
    // A caption of 100 << 20 bytes, that is 100 MiB.
    const std::string long_caption(100 << 20, 'c');
    const struct {
        const char* kind;
        LineList lines;
        std::string last_lines;
    } cases[] = {
        {"1,000,000 items", million,
         "Keyword [1000000] = \"Caption 1000000\"\r\nAddress [1000000] = \"p1000000.html\"\r\n"},
        {"a 100 MB caption", LineList{"big.html=" + long_caption},
         "Keyword [1] = \"" + long_caption + "\"\r\nAddress [1] = \"big.html\"\r\n"},
        // What is no UTF-8 is read as Windows-1252, where every byte is a character.
        {"bytes of other encodings", LineList{"\xEF\xBB\xBFp.html=\xFF\xFE\xC3\x28", "\x89PNG"},
         "Keyword [1] = \"\xC3\xBF\xC3\xBE\xC3\x83\x28\"\r\n"
         "Address [1] = \"\xEF\xBB\xBFp.html\"\r\n"
         "Keyword [2] = \"\xE2\x80\xB0PNG\"\r\nAddress [2] = \"\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // In the third case the first address is valid UTF-8 and kept as it is, while its caption
        // (0xC3 followed by 0x28) is not, so each caption byte is read as Windows-1252: 0xFF, 0xFE
        // and 0xC3 become two UTF-8 bytes each and 0x28 stays "(".
        items_.SetItemLines(c.lines);
        builder_.PreviewBuild();
        const std::string script = GetFile(Preview() + "engine.js");
        // The heading is followed at once by the count line holding the number of items.
        const std::string count_line = "Keyword [0] = " + std::to_string(c.lines.size()) + "\r\n";
        EXPECT_EQ(script.compare(0, kHeading.size() + count_line.size(), kHeading + count_line), 0);
        // The engine template begins with "function dolt()", so the item lines end right before
        // it.
        const std::size_t data_end = script.find("function dolt()");
        ASSERT_NE(data_end, std::string::npos);
        // Only the last item's lines are checked, which shows the list reached engine.js to its
        // end.
        EXPECT_TRUE(
            script.compare(data_end - c.last_lines.size(), c.last_lines.size(), c.last_lines) == 0);
        EXPECT_EQ(host_.addresses.size(), 1u);
        // Cleared so that each case must show the page once on its own.
        host_.addresses.clear();
    }
}

}  // namespace
}  // namespace tolvane
