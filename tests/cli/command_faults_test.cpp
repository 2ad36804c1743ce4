// tolvane-build against a hostile system: a full disk and folders or lists the user may not use
// (checked as an unprivileged user), standard streams that fail, and big or binary input on a
// pipe. Each fault ends with its exact message on standard error, status 1, and former output
// kept; nothing that failed is reported as built.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/command_run.h"
#include "tests/support/fault_env.h"
#include "tests/support/program_folder.h"

namespace tolvane {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::RunUnprivileged;
using testing::SmallDisk;
using testing::TempFolder;

// A program folder with small templates and the default style, a list beside it.
class CommandFaultsTest : public ::testing::Test {
  protected:
    CommandFaultsTest() {
        testing::MakeProgramFolder(
            program_.path(), {.styles = {{"Deadhunt", "body {}\n"}}, .preview_folder = false});
        PutFile(list_, "index.shtml=First record\r\n");
    }

    // Status and standard error of one run in this process, as "status|errors".
    std::string Run(const std::vector<std::string>& arguments) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCommandLine(arguments, program_.path(), in, out, err);
        return std::to_string(status) + "|" + err.str();
    }

    // The same for the real program run by the shell, with `redirections` added to the command
    // and, when `piped` names a file, that file on a pipe as standard input.
    std::string RunProgram(const std::string& arguments, const std::string& redirections,
                           const std::string& piped = "") {
        const std::string errors = dir_ / "errors";
        const std::string pipe = piped.empty() ? "" : "cat '" + piped + "' | ";
        const std::string command = pipe + "'" + std::string(TOLVANE_BUILD_PROGRAM) + "' --data '" +
                                    program_.path() + "' " + arguments + " " + redirections +
                                    " 2>'" + errors + "'";
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status)) {
            return "killed|" + GetFile(errors);
        }
        return std::to_string(WEXITSTATUS(status)) + "|" + GetFile(errors);
    }

    TempFolder program_;
    TempFolder dir_;
    std::string list_ = dir_ / "site.til";
};

TEST_F(CommandFaultsTest, AFullDiskKeepsTheFormerOutput) {
    if (!testing::IsRoot()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    SmallDisk disk(256 * 1024);
    ASSERT_TRUE(disk.mounted());
    PutFile(disk.path() + "engine.js", "former");
    std::string big_list;
    for (int i = 0; i < 20000; ++i) {
        big_list += "page" + std::to_string(i) + ".html=Caption number " + std::to_string(i) + "\n";
    }
    PutFile(list_, big_list);
    EXPECT_EQ(Run({"-o", disk.path(), list_}), "1|tolvane-build: Cannot write file \"" +
                                                   disk.path() +
                                                   "engine.js\". No space left on device.\n");
    EXPECT_EQ(GetFile(disk.path() + "engine.js"), "former");
}

// Root may do anything, so these run as the user "nobody".
TEST_F(CommandFaultsTest, MissingRightsAsAnUnprivilegedUser) {
    const std::string locked = dir_ / "locked/";
    std::filesystem::create_directories(locked);
    PutFile(locked + "engine.js", "former");
    ::chmod(locked.c_str(), 0555);
    PutFile(dir_ / "secret.til", "a=b\r\n");
    ::chmod((dir_ / "secret.til").c_str(), 0);

    const struct {
        const char* fault;
        std::vector<std::string> arguments;
        std::string seen;
    } cases[] = {
        {"read-only output folder",
         {"-o", locked, list_},
         "1|tolvane-build: Cannot create file \"" + locked + "engine.js\". Permission denied.\n"},
        {"new output folder in a read-only folder",
         {"-o", locked + "new", list_},
         "1|tolvane-build: Cannot create folder \"" + locked + "new\". Permission denied.\n"},
        {"unreadable list",
         {"-o", dir_ / "out", dir_ / "secret.til"},
         "1|tolvane-build: Cannot open file \"" + dir_.path() +
             "secret.til\". Permission denied.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(RunUnprivileged([&] { return Run(c.arguments); }), c.seen);
    }
    EXPECT_EQ(GetFile(locked + "engine.js"), "former");
    EXPECT_FALSE(std::filesystem::exists(locked + "new"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

TEST_F(CommandFaultsTest, FailingStandardStreamsAreNoSuccess) {
    std::filesystem::create_directories(dir_ / "folder");
    const struct {
        const char* fault;
        std::string arguments;
        std::string redirections;
        std::string seen;
    } cases[] = {
        {"help to a full device", "--help", ">/dev/full",
         "1|tolvane-build: Cannot write to standard output. No space left on device.\n"},
        {"version to a full device", "--version", ">/dev/full",
         "1|tolvane-build: Cannot write to standard output. No space left on device.\n"},
        {"a folder as standard input", "-o '" + dir_ / "out" + "' -", "<'" + dir_ / "folder" + "'",
         "1|tolvane-build: Cannot read the item list from standard input. Is a directory.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(RunProgram(c.arguments, c.redirections), c.seen);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out/engine.js"));
}

// A million lines build; a list that a NUL byte cuts short is refused before anything is written.
TEST_F(CommandFaultsTest, BigListsOnAPipeBuildAndBinaryOnesAreRefused) {
    std::string million;
    for (int i = 1; i <= 1'000'000; ++i) {
        million += "p" + std::to_string(i) + ".html=Caption " + std::to_string(i) + "\r\n";
    }
    PutFile(dir_ / "million.til", million);
    PutFile(dir_ / "image.til", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    const struct {
        const char* kind;
        std::string file;
        std::string count_line;
        std::string seen;
    } cases[] = {
        {"1,000,000 lines", dir_ / "million.til", "Keyword [0] = 1000000\r\n", "0|"},
        // Refused whole: the former page stays as it was.
        {"an image", dir_ / "image.til", "Keyword [0] = 1000000\r\n",
         "1|tolvane-build: The list \"standard input\" holds a NUL byte in line 3: only the items "
         "before it were read. Nothing was built.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string out = dir_ / "out/";
        EXPECT_EQ(RunProgram("-o '" + out + "' -", "", c.file), c.seen);
        EXPECT_NE(GetFile(out + "engine.js").find(c.count_line), std::string::npos);
    }
}

// The list saved onto itself in a folder that refuses new files (so the save writes the file in
// place) while the build still reads it: the list is read before, never pulled away under it.
TEST_F(CommandFaultsTest, AListSavedOntoItselfInAReadOnlyFolderIsKept) {
    const std::string shared = dir_ / "shared/";
    std::filesystem::create_directories(shared);
    std::string list;
    for (int i = 0; i < 5000; ++i) {
        list += "page" + std::to_string(i) + ".html=Caption " + std::to_string(i) + "\r\n";
    }
    PutFile(shared + "list.til", list);
    ::chmod((shared + "list.til").c_str(), 0666);
    ::chmod(shared.c_str(), 0555);
    const std::string out = dir_ / "out/";
    EXPECT_EQ(RunUnprivileged([&] {
                  return Run({shared + "list.til", "--save-list", shared + "list.til", "-o", out});
              }),
              "0|");
    EXPECT_EQ(GetFile(shared + "list.til"), list);
    EXPECT_NE(GetFile(out + "engine.js").find("Keyword [0] = 5000\r\n"), std::string::npos);
}

// A list or tags file with no end (a device) is refused after a cap, naming it.
TEST_F(CommandFaultsTest, EndlessFilesAreRefusedByName) {
    const std::string endless =
        "Cannot read file \"/dev/zero\". It is no regular file and gave more than 256 MiB without "
        "an end.\n";
    EXPECT_EQ(Run({"-o", dir_ / "out", "/dev/zero"}), "1|tolvane-build: " + endless);
    EXPECT_EQ(Run({"-o", dir_ / "out", "--tags", "/dev/zero", list_}),
              "1|tolvane-build: " + endless);
    EXPECT_EQ(RunProgram("-o '" + dir_ / "out" + "' -", "</dev/zero"),
              "1|tolvane-build: Cannot read the item list from standard input. It gave more than "
              "256 MiB without an end.\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out/engine.js"));
}

// Builds into one folder at the same time, with different lists, titles and styles: each folder
// ends with one build's whole set of files, never a mix of two.
TEST_F(CommandFaultsTest, ConcurrentBuildsIntoOneFolderLeaveOneWholeSet) {
    PutFile(program_ / "Styles/Pink Angel.css", "pink {}\n");
    for (const char* side : {"a", "b"}) {
        std::string list;
        for (int i = 0; i < 20000; ++i) {
            list += std::string(side) + std::to_string(i) + ".html=" + side + " caption\r\n";
        }
        PutFile(dir_ / side + ".til", list);
    }
    constexpr int kPairs = 20;
    std::string command;
    for (int pair = 0; pair < kPairs; ++pair) {
        const std::string out = dir_ / "out" + std::to_string(pair);
        const std::string program = "'" + std::string(TOLVANE_BUILD_PROGRAM) + "' --data '" +
                                    program_.path() + "' -o '" + out + "' ";
        command += program + "-t TitleA '" + dir_ / "a.til" + "' & ";
        command += program + "-t TitleB -s 'Pink Angel' '" + dir_ / "b.til" + "' & ";
    }
    command += "wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE(pair);
        const std::string out = dir_ / "out" + std::to_string(pair) + "/";
        const bool a = GetFile(out + "engine.js").find("\"a caption\"") != std::string::npos;
        EXPECT_EQ(GetFile(out + "index.html").find(a ? "TitleA" : "TitleB") != std::string::npos,
                  true);
        EXPECT_EQ(GetFile(out + "style.css"), a ? "body {}\r\n" : "pink {}\r\n");
        EXPECT_EQ(testing::FolderListing(out), "engine.js index.html style.css");
    }
}

}  // namespace
}  // namespace tolvane
