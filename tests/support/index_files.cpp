/*
 * Reads a built full-text index back for the tests by running the page's own reader script in Node
 * and parsing the records it prints. IndexBuildOf first picks the build folder, then
 * ReadWholeIndex hands that folder and the target folder to the script and sorts each printed
 * record by its first field into the lists and maps of ReadIndex. The smaller helpers wrap the
 * strict number and word decoders and the shared case table. A failed read becomes a non-fatal
 * test failure plus an empty result, so the test goes on.
 */
#include "tests/support/index_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "core/fulltext/index_format.h"
#include "tests/support/fault_env.h"
#include "tests/support/index_numbers.h"
#include "tests/support/index_records.h"

namespace tolvane::testing {
namespace {

// What `command` prints, and whether it ended well.
std::pair<std::string, bool> OutputOf(const std::string& command) {
    // popen runs the command through the shell. When it cannot start, the result is no output and
    // not ended well.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {"", false};
    }
    std::string out;
    char buffer[1 << 16];
    // Reads in chunks of 64 KiB until fread returns 0, which happens at the end of the output or
    // on an error.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    const int status = pclose(pipe);
    // Counts as ended well only when pclose could wait for the command and it exited normally with
    // status 0. A command killed by a signal does not count.
    return {out, status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

std::uint32_t Number(const std::string& field) {
    // std::stoul raises on a field that does not start with a number.
    return static_cast<std::uint32_t>(std::stoul(field));
}

}  // namespace

const ManifestValue& Manifest::operator[](const std::string& name) const {
    const auto found = members.find(name);
    if (found != members.end()) {
        return found->second;
    }
    // A missing member is recorded as a failure without stopping the test. The shared static empty
    // value (text "", number 0) lets the caller go on.
    ADD_FAILURE() << "no member " << name;
    static const ManifestValue kNone;
    return kNone;
}

std::vector<std::vector<std::string>> IndexFormatCases(const std::string& kind) {
    std::istringstream table(GetFile(TOLVANE_SOURCE_DIR "/tests/support/index_format_cases.txt"));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(table, line);) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) {
            fields.push_back(field);
        }
        // getline with a tab delimiter drops a trailing empty field. For "a\tb\t" it yields only
        // "a" and "b", so the empty third field is added back here.
        if (line.ends_with('\t')) {
            fields.emplace_back();
        }
        // Rows match on their first field exactly and are returned without it. A blank line gives
        // no fields and is skipped.
        if (!fields.empty() && fields[0] == kind) {
            fields.erase(fields.begin());
            rows.push_back(fields);
        }
    }
    EXPECT_FALSE(rows.empty()) << kind;
    return rows;
}

std::vector<std::uint32_t> DecodeIndexNumbers(std::string_view digits) {
    std::optional<std::vector<std::uint32_t>> numbers = ReadIndexNumbers(digits);
    EXPECT_TRUE(numbers.has_value()) << "not the index's numbers: " << digits;
    return numbers.value_or(std::vector<std::uint32_t>());
}

std::vector<std::string> DecodeFirstWords(std::string_view text) {
    std::optional<std::vector<std::string>> words = ReadFirstWords(text);
    EXPECT_TRUE(words.has_value()) << "not the manifest's words: " << text;
    return words.value_or(std::vector<std::string>());
}

std::string IndexBuildOf(const std::string& target_folder) {
    const std::string engine = target_folder + "engine.js";
    if (std::filesystem::exists(engine)) {
        constexpr std::string_view kStart = "var TolvaneIndexBuild = \"";
        const std::string text = GetFile(engine);
        // The build name is the text from the end of the declaration up to the next quote. Without
        // engine.js or without that line, the build folder is found from the listing instead.
        const std::size_t start = text.find(kStart);
        if (start != std::string::npos) {
            const std::size_t name = start + kStart.size();
            return text.substr(name, text.find('"', name) - name);
        }
    }
    std::vector<std::string> builds;
    for (const auto& entry : std::filesystem::directory_iterator(target_folder + "tolvane-index")) {
        const std::string name = entry.path().filename().string();
        // symlink_status keeps a symbolic link to a folder from counting. Only real folders with a
        // build-shaped name are candidates.
        if (entry.symlink_status().type() == std::filesystem::file_type::directory &&
            IsBuildName(name)) {
            builds.push_back(name);
        }
    }
    // With several candidates, the first in directory iteration order is returned after the
    // failure. That order is unspecified.
    EXPECT_EQ(builds.size(), 1u) << "no engine.js names the index's build";
    return builds.empty() ? std::string() : builds.front();
}

ReadIndex ReadWholeIndex(const std::string& target_folder) {
    const std::string build = IndexBuildOf(target_folder);
    const auto [out, ended_well] =
        OutputOf("node '" TOLVANE_SOURCE_DIR "/tests/support/read_index.js' '" + target_folder +
                 "' '" + build + "'");
    EXPECT_TRUE(ended_well) << "the page cannot read the index of " << target_folder;
    // The output is parsed even when the script did not end well, so whatever records it printed
    // are still kept.
    const std::optional<std::vector<IndexRecord>> records = ReadIndexRecords(out);
    EXPECT_TRUE(records.has_value()) << out;
    ReadIndex read;
    for (const IndexRecord& record : records.value_or(std::vector<IndexRecord>())) {
        const std::string& kind = record.at(0);
        if (kind == "manifest") {
            ManifestValue& value = read.manifest.members[record.at(1)];
            value.text = record.at(2);
            // strtod gives 0 for a member whose text does not start with a number.
            value.number = std::strtod(value.text.c_str(), nullptr);
        } else if (kind == "first") {
            read.first_words.push_back(record.at(1));
        } else if (kind == "piece") {
            read.word_piece_first_words.push_back(record.at(2));
            read.word_piece_last_words.push_back(record.at(3));
        } else if (kind == "posting") {
            // A word's postings arrive as one run, so each run adds the word once, keeping the
            // pieces' order.
            if (read.words.empty() || read.words.back() != record.at(1)) {
                read.words.push_back(record.at(1));
            }
            read.postings[record.at(1)].push_back(
                {Number(record.at(2)), Number(record.at(3)), Number(record.at(4))});
        } else if (kind == "textfirst") {
            read.text_firsts.emplace_back(Number(record.at(1)), Number(record.at(2)));
        } else if (kind == "section") {
            const std::size_t piece = Number(record.at(1));
            // The piece index comes first in a section record. The list grows to fit it, so if
            // piece 2 arrives first, pieces 0 and 1 stay empty.
            read.text_pieces.resize(std::max(read.text_pieces.size(), piece + 1));
            read.text_pieces[piece].push_back({Number(record.at(2)), Number(record.at(3)),
                                               record.at(4), record.at(5), record.at(6)});
        }
    }
    // The manifest must name the same build that the reader was pointed at.
    EXPECT_EQ(read.manifest["build"].text, build);
    return read;
}

}  // namespace tolvane::testing
