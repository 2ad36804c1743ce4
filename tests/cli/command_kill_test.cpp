// tolvane-build killed (SIGKILL: no handler, no clean-up) at moments spread over the build of a
// large list. Whatever the moment, the output folder must hold each file either as it was or as
// a whole build writes it, in the build's order (engine.js, index.html, style.css), and nothing
// else: no temporary file of the write that was cut short. (A kill that falls right between a
// finished file's naming and its rename leaves that name; such a file must be whole.) A build
// whose items link to local pages writes their full-text index first: its manifest, too, is the
// former one with all its pieces or the new one with all of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fault_env.h"
#include "tests/support/index_files.h"
#include "tests/support/program_folder.h"

namespace tolvane {
namespace {

using std::chrono::steady_clock;
using testing::FolderListing;
using testing::GetFile;
using testing::PutFile;
using testing::TempFolder;
using testing::UnnamedFileSize;

constexpr int kItems = 300'000;
const std::array<std::string, 3> kOutputFiles = {"engine.js", "index.html", "style.css"};

// When to kill a build: after a fixed delay, or once its unnamed engine.js holds `bytes`.
struct KillPoint {
    std::string name;
    std::optional<double> share_of_build;  // of a whole build's duration
    std::optional<std::size_t> bytes;
};

class CommandKillTest : public ::testing::Test {
  protected:
    CommandKillTest() {
        testing::MakeProgramFolder(
            program_.path(), {.styles = {{"Deadhunt", "body {}\n"}}, .preview_folder = false});
        std::string list;
        for (int i = 1; i <= kItems; ++i) {
            list += "https://www.example.org/page" + std::to_string(i) + ".html=Caption " +
                    std::to_string(i) + " of the list\r\n";
        }
        PutFile(list_, list);
    }

    // Starts tolvane-build on `list` into `out`, its standard streams silenced.
    pid_t Start(const std::string& out) { return Start(out, list_); }
    pid_t Start(const std::string& out, const std::string& list) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execl(TOLVANE_BUILD_PROGRAM, "tolvane-build", "--data", program_.path().c_str(), "-o",
                    out.c_str(), list.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    }

    // Waits for `child` and says whether it ended of itself with status 0.
    static bool Built(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static void PutFormerOutput(const std::string& out) {
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        for (const std::string& name : kOutputFiles) {
            PutFile(out + name, "former " + name);
        }
    }

    // "former" or "new" for each output file, or "other" for bytes that are neither.
    std::string States(const std::string& out) const {
        std::string states;
        for (std::size_t i = 0; i < kOutputFiles.size(); ++i) {
            const std::string content = GetFile(out + kOutputFiles[i]);
            const char* state = content == "former " + kOutputFiles[i] ? "former"
                                : content == built_[i]                 ? "new"
                                                                       : "other";
            states += std::string(states.empty() ? "" : " ") + state;
        }
        return states;
    }

    // The folder's listing, but for what a kill between naming a finished file and renaming it
    // over its target leaves: that name, the one moment a name can stay behind (the system has
    // no call that puts a file without a name in another's place at once). Such a remainder
    // must hold a whole new file whose target is still the former one.
    std::string WithoutNamedRemainder(const std::string& out) const {
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".tolvane-", 0) != 0) {
                continue;
            }
            const std::string content = GetFile(entry.path().string());
            const auto built = std::find(built_.begin(), built_.end(), content);
            EXPECT_NE(built, built_.end()) << name << " holds no whole new file";
            if (built != built_.end()) {
                const std::string& target = kOutputFiles[built - built_.begin()];
                EXPECT_EQ(GetFile(out + target), "former " + target) << name;
            }
            std::filesystem::remove(entry.path());
        }
        return FolderListing(out);
    }

    TempFolder program_;
    TempFolder dir_;
    std::string list_ = dir_ / "site.til";
    std::array<std::string, 3> built_;
};

TEST_F(CommandKillTest, AKilledBuildLeavesTheFormerOrTheNewFilesAndNothingElse) {
    const std::string out = dir_ / "out/";
    PutFormerOutput(out);
    const int probe = ::open(out.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) {
        GTEST_SKIP() << "the file system has no files without a name: a named temporary file "
                        "may be left behind there";
    }
    ::close(probe);

    // One whole build: the new files, and how long a build takes on this machine.
    const auto start = steady_clock::now();
    ASSERT_TRUE(Built(Start(out)));
    const double build_seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
    for (std::size_t i = 0; i < kOutputFiles.size(); ++i) {
        built_[i] = GetFile(out + kOutputFiles[i]);
    }
    ASSERT_NE(built_[0].find("Keyword [300000] = \"Caption 300000 of the list\""),
              std::string::npos);

    std::vector<KillPoint> points = {
        {"engine.js begun", std::nullopt, 1},
        {"engine.js half written", std::nullopt, built_[0].size() / 2},
        {"engine.js nearly written", std::nullopt, built_[0].size() / 10 * 9},
    };
    for (int eighth = 0; eighth <= 9; ++eighth) {
        points.push_back({std::to_string(eighth) + "/8 of a build", eighth / 8.0, std::nullopt});
    }
    const std::vector<std::string> build_order = {"former former former", "new former former",
                                                  "new new former", "new new new"};
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        PutFormerOutput(out);
        const pid_t child = Start(out);
        bool ended = false;
        if (point.bytes) {
            // Polled until the write has come that far (or the build ended without it).
            std::size_t size = 0;
            while (!(ended = ::waitpid(child, nullptr, WNOHANG) != 0) &&
                   (size = UnnamedFileSize(child, out).value_or(0)) < *point.bytes) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            EXPECT_FALSE(ended) << "the build ended before the kill, at " << size << " bytes";
        } else {
            std::this_thread::sleep_for(
                std::chrono::duration<double>(*point.share_of_build * build_seconds));
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            Built(child);
        }

        EXPECT_EQ(WithoutNamedRemainder(out), "engine.js index.html style.css");
        EXPECT_NE(std::find(build_order.begin(), build_order.end(), States(out)), build_order.end())
            << States(out);
    }
}

// Every file under `folder`, by its path below it, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), folder).string()] =
                GetFile(entry.path().string());
        }
    }
    return files;
}

// The search page as a visitor's browser sees it: engine.js and the index its build line names
// (the manifest and the pieces of that build's folder), with that build's name taken out.
struct SeenPage {
    std::string script;
    std::map<std::string, std::string> index;
    bool operator==(const SeenPage&) const = default;
};

std::string WithoutName(std::string text, const std::string& name) {
    const std::size_t at = name.empty() ? std::string::npos : text.find(name);
    return at == std::string::npos ? text : text.replace(at, name.size(), "<build>");
}

SeenPage SeePage(const std::string& out) {
    const std::string build = testing::IndexBuildOf(out);
    SeenPage seen{WithoutName(GetFile(out + "engine.js"), build), {}};
    for (auto& [name, bytes] : FilesUnder(out + "tolvane-index/" + build)) {
        seen.index[name] = WithoutName(bytes, build);
    }
    return seen;
}

TEST_F(CommandKillTest, AKilledBuildLeavesTheFormerPageWithItsIndexOrTheNewOne) {
    // 3,000 pages of about 6 KB: a former build reads the first 100, the new one all of them.
    const std::string out = dir_ / "site/Tolvane Project/";
    std::filesystem::create_directories(out);
    std::string former_list;
    std::string list;
    for (int i = 1; i <= 3000; ++i) {
        std::string page = "<html lang=en><title>Page " + std::to_string(i) + "</title><main>";
        for (int k = 0; k < 60; ++k) {
            page += "<h2 id=s" + std::to_string(k) + ">Part " + std::to_string(k) + "</h2><p>word" +
                    std::to_string(i * 100 + k) + " and some common text of the site.</p>";
        }
        PutFile(dir_ / "site/p" + std::to_string(i) + ".html", page + "</main>");
        const std::string line =
            "../p" + std::to_string(i) + ".html=Page " + std::to_string(i) + "\r\n";
        list += line;
        former_list += i <= 100 ? line : "";
    }
    const std::string list_file = dir_ / "pages.til";
    PutFile(list_file, list);
    PutFile(dir_ / "former.til", former_list);

    ASSERT_TRUE(Built(Start(out, dir_ / "former.til")));
    const std::string former_folder = dir_ / "former/";
    std::filesystem::copy(out, former_folder, std::filesystem::copy_options::recursive);
    const SeenPage former = SeePage(out);
    const std::string former_build = testing::IndexBuildOf(out);
    const auto start = steady_clock::now();
    ASSERT_TRUE(Built(Start(out, list_file)));
    const double build_seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
    const SeenPage built = SeePage(out);
    ASSERT_NE(built.index.at("manifest.js").find("\"pages\": 3000"), std::string::npos);

    // Kills at moments spread over a build (past its end too, as a killed run may be slower),
    // and once the new build's folder holds this many files (its manifest last), or engine.js
    // names it.
    const std::size_t files = built.index.size();
    struct IndexKillPoint {
        std::string name;
        std::optional<double> share_of_build;
        std::optional<std::size_t> files_written;  // in the new build's folder
    };
    std::vector<IndexKillPoint> points = {
        {"first piece written", std::nullopt, 1},
        {"half the pieces written", std::nullopt, files / 2},
        {"every piece and the manifest written", std::nullopt, files},
        {"engine.js names the new build", std::nullopt, files + 1},
    };
    for (int eighth = 1; eighth <= 12; ++eighth) {
        points.push_back({std::to_string(eighth) + "/8 of a build", eighth / 8.0, std::nullopt});
    }
    // The files of the build's folder that is not the former one, plus one once engine.js
    // names another build than the former one.
    const auto progress = [&] {
        std::size_t written = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out + "tolvane-index")) {
            if (entry.is_directory() && entry.path().filename() != former_build) {
                written = std::max<std::size_t>(written, FilesUnder(entry.path().string()).size());
            }
        }
        return written + (testing::IndexBuildOf(out) != former_build ? 1 : 0);
    };
    std::map<std::string, int> outcomes;
    for (const IndexKillPoint& point : points) {
        SCOPED_TRACE(point.name);
        std::filesystem::remove_all(out);
        std::filesystem::copy(former_folder, out, std::filesystem::copy_options::recursive);
        const pid_t child = Start(out, list_file);
        if (point.files_written) {
            while (::waitpid(child, nullptr, WNOHANG) == 0 && progress() < *point.files_written) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        } else {
            std::this_thread::sleep_for(
                std::chrono::duration<double>(*point.share_of_build * build_seconds));
        }
        ::kill(child, SIGKILL);
        Built(child);

        const SeenPage seen = SeePage(out);
        EXPECT_TRUE(seen == former || seen == built) << seen.script.substr(0, 200);
        ++outcomes[seen == former ? "former page" : "new page"];
        // Only folders of builds: the one engine.js names, a former one not yet removed, and
        // one of a killed build, which the next build removes.
        for (const auto& entry : std::filesystem::directory_iterator(out + "tolvane-index")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(entry.is_directory() && name.size() == 13 && name[0] == 'b') << name;
        }
    }
    // The kills fell before and after engine.js named the new build.
    EXPECT_GE(outcomes["former page"], 1);
    EXPECT_GE(outcomes["new page"], 1);
    ASSERT_TRUE(Built(Start(out, list_file)));
    EXPECT_EQ(FolderListing(out + "tolvane-index"), testing::IndexBuildOf(out));
}

}  // namespace
}  // namespace tolvane
