#include "tests/support/index_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/fulltext/text_index.h"
#include "core/text/encodings.h"
#include "tests/support/fault_env.h"
#include "tests/support/index_numbers.h"

namespace tolvane::testing {
namespace {

// A parser of the JSON the index's files hold (no true, false or null there).
class JsonParser {
  public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    JsonValue Value() {
        SkipBlanks();
        JsonValue value;
        if (Peek() == '"') {
            value.kind = JsonValue::Kind::kString;
            value.text = String();
        } else if (Peek() == '[') {
            value.kind = JsonValue::Kind::kArray;
            ++at_;
            while (!Ends(']')) {
                value.items.push_back(Value());
            }
        } else if (Peek() == '{') {
            value.kind = JsonValue::Kind::kObject;
            ++at_;
            while (!Ends('}')) {
                SkipBlanks();
                std::string name = String();
                SkipBlanks();
                Expect(':');
                value.members.emplace_back(std::move(name), Value());
            }
        } else {
            const char* start = text_.data() + at_;
            char* end = nullptr;
            value.number = std::strtod(start, &end);
            EXPECT_NE(end, start) << "no JSON value at " << at_;
            at_ += static_cast<std::size_t>(end - start);
        }
        return value;
    }

    std::size_t At() const { return at_; }

  private:
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void SkipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) {
            ++at_;
        }
    }
    void Expect(char c) {
        EXPECT_EQ(Peek(), c) << "at " << at_;
        ++at_;
    }
    // After a value of an array or object: true at its end (consumed), else a comma is consumed.
    bool Ends(char close) {
        SkipBlanks();
        if (Peek() == close) {
            ++at_;
            return true;
        }
        if (Peek() == ',') {
            ++at_;
        }
        return false;
    }
    std::string String() {
        Expect('"');
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] != '\\') {
                out.push_back(text_[at_++]);
                continue;
            }
            const char escaped = text_[at_ + 1];
            at_ += 2;
            if (escaped == 'u') {
                AppendUtf8(out, static_cast<char32_t>(
                                    std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16)));
                at_ += 4;
            } else {
                out.push_back(escaped == 'n' ? '\n' : escaped);
            }
        }
        Expect('"');
        return out;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](std::string_view name) const {
    for (const auto& [member, value] : members) {
        if (member == name) {
            return value;
        }
    }
    ADD_FAILURE() << "no member " << name;
    static const JsonValue kNone;
    return kNone;
}

IndexPart ReadIndexPart(const std::string& path) {
    const std::string text = GetFile(path);
    constexpr std::string_view kStart = TextIndexWriter::kFileStart;
    IndexPart read;
    EXPECT_EQ(text.substr(0, kStart.size()), kStart) << path;
    const std::size_t name_end = text.find('"', kStart.size());
    read.part = text.substr(kStart.size(), name_end - kStart.size());
    EXPECT_EQ(text.substr(name_end, 3), "\", ") << path;
    JsonParser parser(std::string_view(text).substr(name_end + 3));
    read.value = parser.Value();
    EXPECT_EQ(text.substr(name_end + 3 + parser.At()), ");\n") << path;
    return read;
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
        const std::size_t start = text.find(kStart);
        if (start != std::string::npos) {
            const std::size_t name = start + kStart.size();
            return text.substr(name, text.find('"', name) - name);
        }
    }
    std::vector<std::string> builds;
    for (const auto& entry : std::filesystem::directory_iterator(target_folder + "tolvane-index")) {
        const std::string name = entry.path().filename().string();
        if (entry.symlink_status().type() == std::filesystem::file_type::directory &&
            name.size() == 13 && name[0] == 'b') {
            builds.push_back(name);
        }
    }
    EXPECT_EQ(builds.size(), 1u) << "no engine.js names the index's build";
    return builds.empty() ? std::string() : builds.front();
}

ReadIndex ReadWholeIndex(const std::string& target_folder) {
    const std::string build = IndexBuildOf(target_folder);
    const std::string pieces = target_folder + "tolvane-index/" + build + "/";
    ReadIndex read;
    const IndexPart manifest = ReadIndexPart(pieces + "manifest.js");
    EXPECT_EQ(manifest.part, "manifest");
    read.manifest = manifest.value;
    EXPECT_EQ(read.manifest["build"].text, build);
    read.first_words = DecodeFirstWords(read.manifest["words"].text);
    for (std::size_t n = 0; n < read.first_words.size(); ++n) {
        const IndexPart piece = ReadIndexPart(pieces + "w" + std::to_string(n) + ".js");
        EXPECT_EQ(piece.part, "w" + std::to_string(n));
        const std::vector<JsonValue>& values = piece.value.items;
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
            if (i == 0) {
                read.word_piece_first_words.push_back(values[i].text);
            }
            if (i + 2 >= values.size()) {
                read.word_piece_last_words.push_back(values[i].text);
            }
            std::vector<IndexPosting>& postings = read.postings[values[i].text];
            const std::vector<std::uint32_t> numbers = DecodeIndexNumbers(values[i + 1].text);
            EXPECT_EQ(numbers.size() % 3, 0u) << values[i].text;
            std::uint32_t item = 0;
            std::uint32_t section = 0;
            for (std::size_t k = 0; k + 2 < numbers.size(); k += 3) {
                section = numbers[k] != 0 ? numbers[k + 1] : section + numbers[k + 1];
                item += numbers[k];
                postings.push_back({item, section, numbers[k + 2]});
            }
        }
    }
    const std::size_t routes = DecodeIndexNumbers(read.manifest["routes"].text).size() / 2;
    for (std::size_t n = 0; n < routes; ++n) {
        const IndexPart route = ReadIndexPart(pieces + "r" + std::to_string(n) + ".js");
        EXPECT_EQ(route.part, "r" + std::to_string(n));
        EXPECT_EQ(route.value.items.size(), 1u);
        const std::vector<std::uint32_t> numbers = DecodeIndexNumbers(route.value.items.at(0).text);
        std::uint32_t item = 0;
        for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) {
            item += numbers[k];
            read.text_firsts.emplace_back(item, numbers[k + 1]);
        }
    }
    for (std::size_t n = 0; n < read.text_firsts.size(); ++n) {
        const IndexPart piece = ReadIndexPart(pieces + "t" + std::to_string(n) + ".js");
        EXPECT_EQ(piece.part, "t" + std::to_string(n));
        std::vector<IndexSection>& sections = read.text_pieces.emplace_back();
        const std::vector<JsonValue>& values = piece.value.items;
        EXPECT_EQ(values.size() % 5, 0u);
        for (std::size_t i = 0; i + 4 < values.size(); i += 5) {
            sections.push_back({static_cast<std::uint32_t>(values[i].number),
                                static_cast<std::uint32_t>(values[i + 1].number),
                                values[i + 2].text, values[i + 3].text, values[i + 4].text});
        }
    }
    return read;
}

}  // namespace tolvane::testing
