// Reading the searchable text of every page of a real documentation site (Debian's Python
// documentation: about 530 pages, 51 MB of HTML), one PageReader in one thread. Shown apart:
// the first run (a new reader whose parser memory is touched for the first time, as in a
// build), runs with a new reader each, and runs that reuse one reader, as a build's thread does;
// then two readers in two threads, each taking every other page, as the build reads.
//
// Beside each wall-clock time, the reading thread's CPU time: on a machine that other work keeps
// busy, it shows what the reader itself costs.
//
// Target: the build reads the whole site in about 2 s with two readers in two threads, so one
// reader must read at 13 MB/s or more (warm).
//
// Usage: page_text_bench [SITE]   (default /usr/share/doc/python3.11/html, installed by
// scripts/install-deps --bench); TOLVANE_BENCH_RUNS sets the warm runs (5).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "core/site/page_reader.h"
#include "core/site/site_scan.h"

namespace {

using tolvane::bench::SecondsSince;

struct Site {
    std::vector<std::string> pages;
    std::size_t bytes = 0;
};

Site FindPages(const std::string& folder) {
    Site site;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && tolvane::IsWebPageName(entry.path().filename().string())) {
            site.pages.push_back(entry.path().string());
            site.bytes += entry.file_size();
        }
    }
    std::sort(site.pages.begin(), site.pages.end());
    return site;
}

// The calling thread's CPU time so far, in seconds.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Reading {
    double seconds = 0;
    double cpu_seconds = 0;
    std::size_t sections = 0;
    std::size_t text_bytes = 0;
};

Reading ReadAll(tolvane::PageReader& reader, const Site& site) {
    Reading reading;
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = ThreadCpuSeconds();
    for (const std::string& page : site.pages) {
        const tolvane::PageText text = reader.ReadText(page);
        reading.sections += text.sections.size();
        for (const tolvane::PageSection& section : text.sections) {
            reading.text_bytes += section.heading.size() + section.text.size();
        }
    }
    reading.seconds = SecondsSince(start);
    reading.cpu_seconds = ThreadCpuSeconds() - cpu_start;
    return reading;
}

// Two readers in two threads, each reading every other page.
double ReadInTwoThreads(const Site& site) {
    const auto start = std::chrono::steady_clock::now();
    const auto read_every_other = [&site](std::size_t first) {
        tolvane::PageReader reader;
        for (std::size_t k = first; k < site.pages.size(); k += 2) {
            reader.ReadText(site.pages[k]);
        }
    };
    std::thread other(read_every_other, 1);
    read_every_other(0);
    other.join();
    return SecondsSince(start);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A row of the table; a `cpu_seconds` of 0 leaves the CPU columns empty.
void PrintRow(const char* name, double seconds, double cpu_seconds, const Site& site) {
    std::printf("%-34s %8.3f s %7.1f MB/s", name, seconds, site.bytes / 1e6 / seconds);
    if (cpu_seconds > 0) {
        std::printf(" %8.3f s %7.1f MB/s", cpu_seconds, site.bytes / 1e6 / cpu_seconds);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/usr/share/doc/python3.11/html";
    const char* runs_text = std::getenv("TOLVANE_BENCH_RUNS");
    const int runs = runs_text != nullptr ? std::max(1, std::atoi(runs_text)) : 5;
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "page_text_bench: no site at %s (scripts/install-deps --bench)\n",
                     folder.c_str());
        return 1;
    }
    const Site site = FindPages(folder);
    std::printf("site: %zu pages, %.1f MB of HTML, in %s\n", site.pages.size(), site.bytes / 1e6,
                folder.c_str());

    tolvane::PageReader first_reader;
    const Reading first = ReadAll(first_reader, site);
    std::printf("text: %zu sections, %.1f MB of visible text\n", first.sections,
                first.text_bytes / 1e6);
    std::vector<double> fresh;
    std::vector<double> fresh_cpu;
    std::vector<double> reused;
    std::vector<double> reused_cpu;
    std::vector<double> two_threads;
    tolvane::PageReader reader;
    for (int run = 0; run < runs; ++run) {
        tolvane::PageReader new_reader;
        const Reading fresh_run = ReadAll(new_reader, site);
        fresh.push_back(fresh_run.seconds);
        fresh_cpu.push_back(fresh_run.cpu_seconds);
        const Reading reused_run = ReadAll(reader, site);
        reused.push_back(reused_run.seconds);
        reused_cpu.push_back(reused_run.cpu_seconds);
        two_threads.push_back(ReadInTwoThreads(site));
    }
    std::printf("%-34s %10s %12s %10s %12s\n", "", "wall time", "rate", "CPU time", "rate");
    PrintRow("first run (new reader)", first.seconds, first.cpu_seconds, site);
    PrintRow("new reader each run (median)", Median(fresh), Median(fresh_cpu), site);
    PrintRow("one reader reused (median)", Median(reused), Median(reused_cpu), site);
    PrintRow("two readers, two threads (median)", Median(two_threads), 0, site);
    return 0;
}
