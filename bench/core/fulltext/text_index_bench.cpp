// The full-text index of 10,000 generated pages of 5 to 50 KB of text each (sections of a few
// hundred words from a vocabulary of 50,000, common words far more often than rare ones), as a
// build writes it: the time, the index's size on disk and its files, the largest pieces, the
// manifest a first query loads, and the process's peak memory, which must stay far below the
// pages' text (the writer holds postings, never the pages).

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/fulltext/text_index.h"

namespace {

using tolvane::PageSection;
using tolvane::PageText;
using tolvane::TextIndexWriter;

constexpr int kPages = 10'000;
constexpr int kVocabulary = 50'000;

// Word n of the vocabulary: letters, so that folding keeps it one word.
std::string VocabularyWord(int n) {
    std::string word;
    for (int k = n + 1; k > 0; k /= 26) {
        word.push_back(static_cast<char>('a' + k % 26));
    }
    return word + "ex";
}

// A page of `bytes` of text in sections of about 2 KB, each under a heading.
PageText GeneratedPage(std::mt19937& random, const std::vector<std::string>& words,
                       std::size_t bytes) {
    std::uniform_real_distribution<double> share(0, 1);
    // Log-uniform over the vocabulary: word n about as often as 1/n, as in natural text.
    const auto next_word = [&]() -> const std::string& {
        const auto n = static_cast<std::size_t>(std::pow(kVocabulary, share(random))) - 1;
        return words[std::min(n, words.size() - 1)];
    };
    PageText page{"en", "A generated page", {{0, "", "", ""}}};
    std::size_t written = 0;
    while (written < bytes) {
        PageSection section{2, next_word() + " " + next_word(), "s" + std::to_string(written), ""};
        while (section.text.size() < 2000) {
            section.text += next_word();
            section.text += section.text.size() % 11 == 0 ? ". " : " ";
        }
        written += section.text.size();
        page.sections.push_back(std::move(section));
    }
    return page;
}

}  // namespace

int main() {
    std::vector<std::string> words;
    for (int n = 0; n < kVocabulary; ++n) {
        words.push_back(VocabularyWord(n));
    }
    std::mt19937 random(19);
    std::uniform_int_distribution<std::size_t> page_bytes(5'000, 50'000);
    tolvane::bench::ScratchFolder folder;

    double generating = 0;
    std::size_t text_bytes = 0;
    std::string manifest_path;
    const auto start = std::chrono::steady_clock::now();
    {
        TextIndexWriter index(folder.path());
        for (int item = 1; item <= kPages; ++item) {
            const auto made = std::chrono::steady_clock::now();
            const PageText page = GeneratedPage(random, words, page_bytes(random));
            generating += tolvane::bench::SecondsSince(made);
            for (const PageSection& section : page.sections) {
                text_bytes += section.text.size();
            }
            index.AddPage(item, page);
        }
        index.Finish();
        index.RemoveFormerBuilds();
        manifest_path = folder.path() + "tolvane-index/" + index.BuildName() + "/manifest.js";
    }
    const double seconds = tolvane::bench::SecondsSince(start) - generating;

    std::uintmax_t disk_bytes = 0;
    std::uintmax_t largest_word_piece = 0;
    std::uintmax_t largest_text_piece = 0;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        const std::uintmax_t size = entry.file_size();
        disk_bytes += size;
        const std::string name = entry.path().filename().string();
        std::uintmax_t& largest = name[0] == 'w' ? largest_word_piece : largest_text_piece;
        if (name != "manifest.js") {
            largest = std::max(largest, size);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto manifest = std::filesystem::file_size(manifest_path);

    std::printf("Full-text index of %d generated pages (%.1f MB of text)\n", kPages,
                static_cast<double>(text_bytes) / 1e6);
    std::printf("  index build (pages given)  %8.2f s\n", seconds);
    std::printf("  size on disk              %8.2f MB in %d files\n",
                static_cast<double>(disk_bytes) / 1e6, files);
    std::printf("  manifest                  %8.1f KB\n", static_cast<double>(manifest) / 1e3);
    std::printf("  largest word piece        %8.1f KB\n",
                static_cast<double>(largest_word_piece) / 1e3);
    std::printf("  largest text piece        %8.1f KB\n",
                static_cast<double>(largest_text_piece) / 1e3);
    std::printf("  peak memory (max RSS)     %8.1f MB\n",
                static_cast<double>(usage.ru_maxrss) / 1e3);
    return 0;
}
