// The main window's preview builds of a generated site of 3,000 pages, clicked on "GO!" as a
// user would, with the window's event loop watched while each build runs:
//   1. the first preview: its time, and the largest gap and the 99th percentile of the gaps
//      between the ticks of a 10 ms timer from the click to BuildFinished;
//   2. a preview after a title change (the same unchanged pages), after one list edit that
//      changes one item's caption, and after one that adds an item at the end (linking to a
//      new page), each against the first;
//   3. the first preview against tolvane-build on the same list and pages, as a process writing
//      into another folder, run once before the window's builds and twice after them (their
//      median);
//   4. the window process's peak memory (VmHWM) before and after the first preview, and the
//      peak RSS of the tolvane-build child (getrusage of the children).
// The first preview finds the page-text cache empty (a folder of this run's), and tolvane-build
// runs with --no-cache: both parse every page. The later previews use what the first kept.
// --site DIR copies the web pages of an existing site (the Python docs, say) instead of
// generating them, and lists each once.
// The window runs with the test fakes of its services, so that no dialog ever waits. The browser
// view is the fake by default, which keeps the web engine's start and page loads (another
// process, on the same cores) out of the figures; --web puts the real view in, and each build
// then waits for its page to load before the next starts. Without a display and without
// QT_QPA_PLATFORM it runs offscreen.
//
// Usage: window_build_bench [--web] [PAGES | --site DIR]   (default 3000 generated pages)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench/bench_support.h"
#include "core/items/list_file.h"
#include "gui/pages/preview_page.h"
#include "gui/services/web_browser.h"
#include "tests/app/window_fakes.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using tolvane::bench::ScratchFolder;
using tolvane::bench::SecondsSince;

constexpr int kDefaultPages = 3000;
constexpr int kProbeMilliseconds = 10;
constexpr double kStallTargetMs = 100;
constexpr double kRebuildTarget = 0.1;
constexpr double kListEditTarget = 0.3;
constexpr double kCommandLineTarget = 1.1;
constexpr int kBuildTimeoutMs = 600'000;

// A vocabulary of made-up words from syllables, so that the pages hold thousands of different
// words, some far more often than others, as text does.
std::vector<std::string> Vocabulary() {
    const char* const starts[] = {"b", "br", "c",  "d", "f", "g", "gr", "h", "k", "l", "m",
                                  "n", "p",  "pl", "r", "s", "t", "tr", "v", "w", "st"};
    const char* const middles[] = {"a", "e", "i", "o", "u", "ai", "ea", "ou"};
    const char* const ends[] = {"", "n", "r", "st", "l", "m", "nd", "ck", "ss", "th"};
    std::vector<std::string> words;
    for (const char* start : starts) {
        for (const char* middle : middles) {
            for (const char* end : ends) {
                words.push_back(std::string(start) + middle + end);
                words.push_back(std::string(start) + middle + end + "ing");
            }
        }
    }
    std::shuffle(words.begin(), words.end(), std::mt19937(5));
    return words;
}

class TextMaker {
  public:
    std::string Words(int count) {
        // Skewed towards the first words: u^3 picks low indices far more often.
        std::uniform_real_distribution<double> unit(0, 1);
        std::string text;
        for (int i = 0; i < count; ++i) {
            const double u = unit(random_);
            const auto index = static_cast<std::size_t>(u * u * u * (words_.size() - 1));
            text += (i == 0 ? "" : " ");
            text += words_[index];
        }
        return text;
    }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

  private:
    std::vector<std::string> words_ = Vocabulary();
    std::mt19937 random_{17};
};

// A simple page: a title, a heading, and two to four sections of a heading and one to three
// paragraphs each.
std::string PageText(TextMaker& text, int number) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Page " +
        std::to_string(number) + ": " + text.Words(3) + "</title>\n</head>\n<body>\n<h1>" +
        text.Words(4) + "</h1>\n";
    for (int section = text.Between(2, 4); section > 0; --section) {
        page += "<h2>" + text.Words(3) + "</h2>\n";
        for (int paragraph = text.Between(1, 3); paragraph > 0; --paragraph) {
            page += "<p>" + text.Words(text.Between(30, 110)) + "</p>\n";
        }
    }
    page += "</body>\n</html>\n";
    return page;
}

// Writes SITE/p1.html ... SITE/p<pages>.html as a generator would, without a flush of its own,
// then puts them on the disk (sync) before anything is timed: the builds' own flushes
// (syncfs) would otherwise pay for them. Returns the bytes written.
std::size_t WriteSite(const std::string& site, int pages) {
    TextMaker text;
    std::size_t bytes = 0;
    for (int number = 1; number <= pages; ++number) {
        const std::string page = PageText(text, number);
        std::ofstream file(site + "p" + std::to_string(number) + ".html", std::ios::binary);
        file << page;
        if (!file.flush()) {
            std::fprintf(stderr, "window_build_bench: cannot write the site into %s\n",
                         site.c_str());
            std::exit(1);
        }
        bytes += page.size();
    }
    ::sync();
    return bytes;
}

// Copies the web pages of `from` (an existing site: .html files, at any depth) into `site`, and
// one more page the list will name last; `links` gets each page's path within the site, sorted,
// the added one last. Returns the bytes of the pages.
std::size_t CopySite(const std::string& from, const std::string& site,
                     std::vector<std::string>& links) {
    std::size_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".html") {
            continue;
        }
        const std::filesystem::path relative = entry.path().lexically_relative(from);
        std::filesystem::create_directories(site / relative.parent_path());
        std::filesystem::copy_file(entry.path(), site / relative);
        links.push_back(relative.string());
        bytes += entry.file_size();
    }
    std::sort(links.begin(), links.end());
    std::ofstream(site + "added-page.html") << "<title>Added</title><p>A page added last</p>";
    links.push_back("added-page.html");
    ::sync();
    return bytes;
}

std::string ItemLine(const std::vector<std::string>& links, int number) {
    return "../" + links[number - 1] + "=Page " + std::to_string(number);
}

// The process's peak resident memory so far (VmHWM), in MiB.
double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024;
        }
    }
    return -1;
}

std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    loadavg >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// What the event loop did while one build ran.
struct BuildRun {
    double ms = 0;           // from the click to BuildFinished
    double largest_gap = 0;  // between the ticks of the probe, the click and the end, in ms
    double p99_gap = 0;
    double largest_gap_end = 0;  // when the largest gap ended, in ms after the click
    // The window thread's own processor time within the largest gap: near the gap, work on the
    // thread stalled the loop; near zero, the thread waited or was not scheduled.
    double largest_gap_busy = 0;
    double window_busy = 0;  // the window thread's processor time from the click to the end
    int ticks = 0;
    // When the progress bar first showed every linked page read, in ms after the click; -1 when
    // the build read no page (it kept its index).
    double pages_read_ms = -1;
};

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * values.size()));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

class WindowBench {
  public:
    WindowBench(tolvane::MainWindow& window, tolvane::testing::FakeMessages& messages,
                tolvane::WebBrowser* web)
        : window_(window), messages_(messages), web_(web) {
        probe_.setTimerType(Qt::PreciseTimer);
        probe_.setInterval(kProbeMilliseconds);
        QObject::connect(&probe_, &QTimer::timeout, [this] { ticks_.push_back(Tick::Now()); });
    }

    // Clicks "GO!" and runs the event loop until the build ends, the probe ticking throughout.
    BuildRun ClickGo() {
        auto* go = window_.findChild<QAbstractButton*>(QStringLiteral("buildPreviewButton"));
        QEventLoop loop;
        Tick end;
        const QMetaObject::Connection finished =
            QObject::connect(&window_.Preview(), &tolvane::PreviewPage::BuildFinished, [&] {
                end = Tick::Now();
                loop.quit();
            });
        // The progress line's bar: its value reaches its maximum (the pages to read) once the
        // last linked page is read; what follows is the index's end, engine.js and the rest.
        auto* bar = window_.findChild<QProgressBar*>(QStringLiteral("buildProgressBar"));
        std::optional<Clock::time_point> pages_read;
        const QMetaObject::Connection progress =
            QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
                if (!pages_read && value > 0 && value == bar->maximum()) {
                    pages_read = Clock::now();
                }
            });
        QTimer::singleShot(kBuildTimeoutMs, &loop, [&] {
            std::fprintf(stderr, "window_build_bench: a build never ended\n");
            std::exit(1);
        });
        ticks_.clear();
        ticks_.reserve(1 << 16);
        const Tick start = Tick::Now();
        ticks_.push_back(start);
        probe_.start();
        go->click();
        loop.exec();
        probe_.stop();
        QObject::disconnect(finished);
        QObject::disconnect(progress);
        ticks_.push_back(end);

        BuildRun run;
        run.ms = Milliseconds(start.wall, end.wall);
        run.window_busy = end.cpu_ms - start.cpu_ms;
        std::vector<double> gaps;
        for (std::size_t i = 1; i < ticks_.size(); ++i) {
            gaps.push_back(Milliseconds(ticks_[i - 1].wall, ticks_[i].wall));
        }
        const auto largest = std::max_element(gaps.begin(), gaps.end());
        run.largest_gap = *largest;
        const auto largest_index = static_cast<std::size_t>(largest - gaps.begin());
        run.largest_gap_end = Milliseconds(start.wall, ticks_[largest_index + 1].wall);
        run.largest_gap_busy = ticks_[largest_index + 1].cpu_ms - ticks_[largest_index].cpu_ms;
        if (pages_read) {
            run.pages_read_ms = Milliseconds(start.wall, *pages_read);
        }
        run.p99_gap = Percentile(gaps, 0.99);
        run.ticks = static_cast<int>(ticks_.size()) - 2;
        if (!messages_.errors.empty()) {
            std::fprintf(stderr, "window_build_bench: the build failed: %s\n",
                         messages_.errors.front().c_str());
            std::exit(1);
        }
        WaitForPageLoad();
        return run;
    }

  private:
    // With the real view: the built page loads in the engine before the next build starts.
    void WaitForPageLoad() {
        if (web_ == nullptr) {
            return;
        }
        QEventLoop loop;
        QObject::connect(&web_->Engine(), &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    tolvane::MainWindow& window_;
    tolvane::testing::FakeMessages& messages_;
    tolvane::WebBrowser* web_;
    QTimer probe_;
    // A tick of the probe: the wall clock and the window thread's processor time.
    struct Tick {
        Clock::time_point wall;
        double cpu_ms = 0;
        static Tick Now() {
            timespec cpu{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
            return {Clock::now(), static_cast<double>(cpu.tv_sec) * 1e3 + cpu.tv_nsec / 1e6};
        }
    };
    std::vector<Tick> ticks_;
};

// What one run of tolvane-build gave.
struct CommandRun {
    double ms = 0;           // wall-clock time from its start to its end
    double peak_mib = 0;     // getrusage(RUSAGE_CHILDREN) of the starter: the largest child so far
    bool succeeded = false;  // exit status 0 and nothing on its standard error
};

// Starts tolvane-build for the window process from a small process of its own, forked before
// the window exists. A child started straight from the window process would report the window's
// peak memory as its own: Linux keeps, as a child's ru_maxrss, the larger of its own peak and
// that of the memory it was started from (the parent's, up to the exec).
class CommandLineStarter {
  public:
    CommandLineStarter() {
        int requests[2];
        int replies[2];
        if (pipe(requests) != 0 || pipe(replies) != 0) {
            std::perror("window_build_bench: pipe");
            std::exit(1);
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(requests[1]);
            close(replies[0]);
            Serve(requests[0], replies[1]);
        }
        close(requests[0]);
        close(replies[1]);
        pid_ = pid;
        to_starter_ = requests[1];
        from_starter_ = replies[0];
    }
    ~CommandLineStarter() {
        close(to_starter_);
        close(from_starter_);
        waitpid(pid_, nullptr, 0);
    }
    CommandLineStarter(const CommandLineStarter&) = delete;
    CommandLineStarter& operator=(const CommandLineStarter&) = delete;

    // Runs tolvane-build on `list` into `output`, reading the pages of `site`; its standard
    // error goes to the file `errors`.
    CommandRun Run(const std::string& list, const std::string& site, const std::string& output,
                   const std::string& errors) {
        const std::string request = list + '\0' + site + '\0' + output + '\0' + errors;
        const auto size = static_cast<std::uint32_t>(request.size());
        CommandRun run;
        if (!WriteAll(to_starter_, &size, sizeof size) ||
            !WriteAll(to_starter_, request.data(), request.size()) ||
            !ReadAll(from_starter_, &run, sizeof run)) {
            run.succeeded = false;
        }
        return run;
    }

  private:
    static bool WriteAll(int fd, const void* data, std::size_t size) {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t written = write(fd, bytes, size);
            if (written <= 0) {
                return false;
            }
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }
    static bool ReadAll(int fd, void* data, std::size_t size) {
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t got = read(fd, bytes, size);
            if (got <= 0) {
                return false;
            }
            bytes += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

    // The starter's loop: one run for each request, until the window process closes the pipe.
    [[noreturn]] static void Serve(int requests, int replies) {
        for (std::uint32_t size = 0; ReadAll(requests, &size, sizeof size);) {
            std::string request(size, '\0');
            if (!ReadAll(requests, request.data(), size)) {
                break;
            }
            std::vector<std::string> parts;
            for (std::size_t from = 0;;) {
                const std::size_t nul = request.find('\0', from);
                parts.push_back(request.substr(from, nul - from));
                if (nul == std::string::npos) {
                    break;
                }
                from = nul + 1;
            }
            const CommandRun run = Start(parts.at(0), parts.at(1), parts.at(2), parts.at(3));
            if (!WriteAll(replies, &run, sizeof run)) {
                break;
            }
        }
        std::_Exit(0);
    }

    static CommandRun Start(const std::string& list, const std::string& site,
                            const std::string& output, const std::string& errors) {
        const std::string program = TOLVANE_BUILD_PROGRAM;
        const std::string data = std::string(TOLVANE_DATA_DIR) + "/";
        // Every page parsed, as by the window's first preview, which finds no cache.
        std::vector<std::string> arguments = {
            program, "--data", data, "--no-cache", "--site-folder", site, "-o", output, list};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const Clock::time_point start = Clock::now();
        pid_t child = 0;
        const int spawned =
            posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        const bool ended = spawned == 0 && waitpid(child, &status, 0) == child;
        CommandRun run;
        run.ms = SecondsSince(start) * 1000;
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;
        std::error_code ignored;
        run.succeeded = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        std::filesystem::file_size(errors, ignored) == 0;
        return run;
    }

    pid_t pid_ = -1;
    int to_starter_ = -1;
    int from_starter_ = -1;
};

// tolvane-build on the list into `output` beside the site: its run; a failure ends the benchmark.
CommandRun RunCommandLine(CommandLineStarter& starter, const std::string& list,
                          const std::string& site, const std::string& output,
                          const std::string& errors) {
    const CommandRun run = starter.Run(list, site, output, errors);
    if (!run.succeeded) {
        std::fprintf(stderr, "window_build_bench: %s failed; its messages are in %s\n",
                     TOLVANE_BUILD_PROGRAM, errors.c_str());
        std::fflush(stderr);
        std::_Exit(1);  // the scratch folder stays, with the messages
    }
    return run;
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

}  // namespace

int main(int argc, char** argv) {
    bool with_web = false;
    int pages = kDefaultPages;
    std::optional<std::string> real_site;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--web") == 0) {
            with_web = true;
        } else if (std::strcmp(argv[i], "--site") == 0 && i + 1 < argc) {
            real_site = argv[++i];
        } else {
            pages = std::atoi(argv[i]);
        }
    }
    if (pages < 2) {
        std::fprintf(stderr, "usage: window_build_bench [--web] [PAGES | --site DIR]\n");
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // As root the engine needs its sandbox off.
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    const std::string load_at_start = LoadAverage();
    // Before the window and its libraries' memory exist (and before any thread).
    CommandLineStarter starter;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);

    // The site, its export folder (where the preview counts the links from), the program folder
    // whose temp/ takes the previews, and the list file of the command line.
    const ScratchFolder scratch;
    const std::string site = scratch / "site/";
    const std::string link_folder = site + "Tolvane Project/";
    const std::string program_folder = scratch / "program/";
    std::filesystem::create_directories(link_folder);
    std::filesystem::create_directories(program_folder + "temp");
    const Clock::time_point writing = Clock::now();
    // One page more than the list names: the item added at the end links to it.
    std::vector<std::string> page_links;
    std::size_t site_bytes = 0;
    if (real_site) {
        site_bytes = CopySite(*real_site, site, page_links);
        pages = static_cast<int>(page_links.size()) - 1;
    } else {
        site_bytes = WriteSite(site, pages + 1);
        for (int number = 1; number <= pages + 1; ++number) {
            page_links.push_back("p" + std::to_string(number) + ".html");
        }
    }
    const double writing_seconds = SecondsSince(writing);
    // The page-text cache of this run alone, empty at the first preview.
    const std::string cache_home = scratch / "cache";
    setenv("XDG_CACHE_HOME", cache_home.c_str(), 1);

    tolvane::WebBrowser* web = with_web ? new tolvane::WebBrowser : nullptr;
    tolvane::testing::FakeServices fakes =
        tolvane::testing::MakeFakeServices(std::unique_ptr<tolvane::BrowserWidget>(web));
    tolvane::testing::FakeMessages& messages = *fakes.messages;
    tolvane::MainWindow window(std::move(fakes.services));
    tolvane::SearchBuilder& builder = window.Preview().Builder();
    builder.SetProgramFolder(program_folder);
    builder.SetDataFolder(std::string(TOLVANE_DATA_DIR) + "/");
    builder.SetLinkFolder(link_folder);
    tolvane::LineList lines;
    for (int number = 1; number <= pages; ++number) {
        lines.PushBack(ItemLine(page_links, number));
    }
    window.Items().SetItemLines(std::move(lines));
    const std::string list_file = scratch / "site.til";
    tolvane::SaveList(window.Items(), list_file);

    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "window_build_bench: the window never showed\n");
        return 1;
    }
    // The Preview page, shown without the build that its tool button starts.
    window.findChild<QAbstractButton*>(QStringLiteral("previewButton"))->setChecked(true);
    window.ShowSelectedPage();
    if (web != nullptr) {
        // The engine starts once the view is shown; its home page loads before the builds.
        QEventLoop loop;
        QObject::connect(&web->Engine(), &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QTest::qWait(200);  // the window settles

    WindowBench bench(window, messages, web);
    const CommandRun cli_before_run =
        RunCommandLine(starter, list_file, site, site + "cli-before/", scratch / "cli-before.err");
    const double memory_before = PeakMemoryMiB();
    const BuildRun first = bench.ClickGo();
    const double memory_after = PeakMemoryMiB();
    const int pages_read = builder.LastPagesReport().read;
    if (pages_read != pages) {
        std::fprintf(stderr, "window_build_bench: the preview read %d pages of %d\n", pages_read,
                     pages);
        return 1;
    }

    window.findChild<QLineEdit*>(QStringLiteral("titleField"))
        ->setText(QStringLiteral("Other Title"));
    const BuildRun retitled = bench.ClickGo();

    const int middle_row = tolvane::RowOfLine(pages / 2);
    window.Items().SetCellText(tolvane::Column::kCaption, middle_row, "A caption changed");
    const BuildRun caption_edited = bench.ClickGo();

    const int added_row =
        window.Items().AppendItem("../" + page_links.back(), "Page " + std::to_string(pages + 1));
    if (added_row != tolvane::RowOfLine(pages) || window.Items().ItemCount() != pages + 1) {
        std::fprintf(stderr, "window_build_bench: the item was not added at the end\n");
        return 1;
    }
    const BuildRun item_added = bench.ClickGo();
    const int pages_read_after_adding = builder.LastPagesReport().read;
    const double memory_at_end = PeakMemoryMiB();

    // Two more runs after the window's builds; the target takes the median of the three.
    std::vector<CommandRun> cli_runs = {cli_before_run};
    for (const char* name : {"cli-after-1", "cli-after-2"}) {
        cli_runs.push_back(RunCommandLine(starter, list_file, site, site + name + "/",
                                          scratch / (std::string(name) + ".err")));
    }
    std::vector<double> cli_times;
    for (const CommandRun& run : cli_runs) {
        cli_times.push_back(run.ms);
    }
    const double cli_median = Percentile(cli_times, 0.5);
    const double cli_peak = cli_runs.back().peak_mib;

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf(
        "Preview builds in the window, %d %s pages (%.1f MB, written in %.2f s); "
        "%s, browser view: %s\n",
        pages, real_site ? real_site->c_str() : "generated", static_cast<double>(site_bytes) / 1e6,
        writing_seconds, platform != nullptr ? platform : "X display",
        with_web ? "the real web engine" : "the fake");
    std::printf(
        "All in ms. Time: from the click on GO! to BuildFinished. Pages read: when the progress "
        "bar showed every\nlinked page read, after the click. Event loop probe: a %d ms timer; "
        "the largest gap between its ticks,\nwhen it ended (after the click), the window "
        "thread's processor time within it (busy), the 99th percentile.\nWindow: the window "
        "thread's processor time from the click to the end.\n",
        kProbeMilliseconds);
    std::printf("%-42s %8s %7s %10s %8s %8s %6s %7s %5s %7s\n", "build", "time", "x first",
                "pages read", "largest", "gap end", "busy", "p99 gap", "ticks", "window");
    const auto row = [&](const char* name, const BuildRun& run) {
        char read[32] = "kept";
        if (run.pages_read_ms >= 0) {
            std::snprintf(read, sizeof read, "at %.0f", run.pages_read_ms);
        }
        std::printf("%-42s %8.1f %7.3f %10s %8.1f %8.0f %6.1f %7.1f %5d %7.1f\n", name, run.ms,
                    run.ms / first.ms, read, run.largest_gap, run.largest_gap_end,
                    run.largest_gap_busy, run.p99_gap, run.ticks, run.window_busy);
    };
    row("first preview (fresh in this process)", first);
    row("after a title change (same pages)", retitled);
    row("after one list edit: a caption changed", caption_edited);
    row("after one list edit: an item added at end", item_added);
    for (std::size_t i = 0; i < cli_times.size(); ++i) {
        std::printf("%-42s %8.1f %7.3f   %s; first preview / this: %.3fx\n",
                    "tolvane-build, same list (a process)", cli_times[i], cli_times[i] / first.ms,
                    i == 0 ? "before the window's builds" : "after them", first.ms / cli_times[i]);
    }
    std::printf("Pages read: %d by the first preview, %d after the item was added\n", pages_read,
                pages_read_after_adding);
    std::printf(
        "Peak memory (VmHWM) of the window process: %.1f MiB before the first preview, "
        "%.1f MiB after it, %.1f MiB after all four\n",
        memory_before, memory_after, memory_at_end);
    std::printf(
        "Peak RSS of the tolvane-build child (getrusage RUSAGE_CHILDREN in the small process "
        "that starts it, the largest of its three runs): %.1f MiB\n",
        cli_peak);
    std::printf("Load average at the start: %s; at the end: %s\n", load_at_start.c_str(),
                LoadAverage().c_str());

    const double largest_gap = first.largest_gap;
    std::printf("Targets:\n");
    std::printf(
        "  event loop stall during the first preview at most %.0f ms: %.1f ms (p99 %.1f ms): "
        "%s\n",
        kStallTargetMs, largest_gap, first.p99_gap, Verdict(largest_gap <= kStallTargetMs));
    std::printf("  after a title change at most %.1fx the first: %.3fx: %s\n", kRebuildTarget,
                retitled.ms / first.ms, Verdict(retitled.ms / first.ms <= kRebuildTarget));
    std::printf(
        "  after one list edit at most %.1fx the first: caption %.3fx: %s; added item "
        "%.3fx: %s\n",
        kListEditTarget, caption_edited.ms / first.ms,
        Verdict(caption_edited.ms / first.ms <= kListEditTarget), item_added.ms / first.ms,
        Verdict(item_added.ms / first.ms <= kListEditTarget));
    std::printf(
        "  first preview at most %.1fx tolvane-build (the median of its three runs): %.3fx: %s\n",
        kCommandLineTarget, first.ms / cli_median,
        Verdict(first.ms / cli_median <= kCommandLineTarget));
    return 0;
}
