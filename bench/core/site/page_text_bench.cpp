// Reading the searchable text of every page of a real documentation site (Debian's Python
// documentation: about 530 pages, 51 MB of HTML), one PageReader in one thread. Shown apart:
// the first run (a new reader whose parser memory is touched for the first time, as in a
// build), runs with a new reader each, and runs that reuse one reader, as a build's thread does;
// then two readers in two threads, each taking every other page, as the build reads.
//
// Target: the build reads the whole site in about 2 s with two readers in two threads, so one
// reader must read at 13 MB/s or more (warm).
//
// Usage: page_text_bench [SITE]   (default /usr/share/doc/python3.11/html, installed by
// scripts/install-deps --bench); TOLVANE_BENCH_RUNS sets the warm runs (5).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "core/site/page_summary.h"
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

struct Reading {
    double seconds = 0;
    std::size_t sections = 0;
    std::size_t text_bytes = 0;
};

Reading ReadAll(tolvane::PageReader& reader, const Site& site) {
    Reading reading;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& page : site.pages) {
        const tolvane::PageText text = reader.ReadText(page);
        reading.sections += text.sections.size();
        for (const tolvane::PageSection& section : text.sections) {
            reading.text_bytes += section.heading.size() + section.text.size();
        }
    }
    reading.seconds = SecondsSince(start);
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

void PrintRow(const char* name, double seconds, const Site& site) {
    std::printf("%-34s %8.3f s %8.1f MB/s\n", name, seconds, site.bytes / 1e6 / seconds);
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
    std::vector<double> reused;
    std::vector<double> two_threads;
    tolvane::PageReader reader;
    for (int run = 0; run < runs; ++run) {
        tolvane::PageReader new_reader;
        fresh.push_back(ReadAll(new_reader, site).seconds);
        reused.push_back(ReadAll(reader, site).seconds);
        two_threads.push_back(ReadInTwoThreads(site));
    }
    std::printf("%-34s %10s %13s\n", "one thread", "time", "rate");
    PrintRow("first run (new reader)", first.seconds, site);
    PrintRow("new reader each run (median)", Median(fresh), site);
    PrintRow("one reader reused (median)", Median(reused), site);
    PrintRow("two readers, two threads (median)", Median(two_threads), site);
    return 0;
}
