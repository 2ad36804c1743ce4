// Writes the full-text index of the pages given on standard input with the program's own
// writer, for the page engine's tests in Node (tests/page/engine/index_writer.js): they rank,
// load and show what the program writes. Prints the build's name.
//
// Usage: write_test_index TARGET_FOLDER WORD_PIECE_BYTES TEXT_PIECE_BYTES TEXT_PIECES_PER_ROUTE
//        MOST_COMMON_WORDS < records
// The records (index_records.h), in item order:
//   page ITEM LANG DESCRIPTION REFERS_TO
//   section LEVEL HEADING ID TEXT LINK_BYTES     the sections of the page before, in order

#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/fulltext/text_index.h"
#include "tests/support/index_records.h"

namespace {

using tolvane::PageSection;
using tolvane::PageText;
using tolvane::testing::IndexRecord;

struct Page {
    int item = 0;
    PageText text;
};

std::vector<Page> PagesOf(const std::vector<IndexRecord>& records) {
    std::vector<Page> pages;
    for (const IndexRecord& record : records) {
        if (record.at(0) == "page") {
            pages.push_back(
                {std::stoi(record.at(1)), PageText{record.at(2), record.at(3), {}, record.at(4)}});
        } else if (record.at(0) == "section") {
            pages.at(pages.size() - 1)
                .text.sections.push_back({std::stoi(record.at(1)), record.at(2), record.at(3),
                                          record.at(4), std::stoul(record.at(5))});
        } else {
            throw std::runtime_error("no such record: " + record.at(0));
        }
    }
    return pages;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: write_test_index TARGET_FOLDER WORD_PIECE_BYTES TEXT_PIECE_BYTES "
                     "TEXT_PIECES_PER_ROUTE MOST_COMMON_WORDS < records\n";
        return 2;
    }
    try {
        const std::string input(std::istreambuf_iterator<char>(std::cin), {});
        const std::optional<std::vector<IndexRecord>> records =
            tolvane::testing::ReadIndexRecords(input);
        if (!records) {
            throw std::runtime_error("the input is not made of records");
        }
        tolvane::TextIndexLayout layout;
        layout.word_piece_bytes = std::stoul(argv[2]);
        layout.text_piece_bytes = std::stoul(argv[3]);
        layout.text_pieces_per_route = std::stoi(argv[4]);
        layout.most_common_words = std::stoul(argv[5]);
        tolvane::TextIndexWriter index(std::string(argv[1]) + "/", layout);
        for (const Page& page : PagesOf(*records)) {
            index.AddPage(page.item, page.text);
        }
        index.Finish();
        index.RemoveFormerBuilds();
        std::cout << index.BuildName() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "write_test_index: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
