#pragma once

// The records in which the tests hand a full-text index, or the pages to index, between C++
// and Node (tests/support/index_records.js reads and writes the same): one record a line, each
// field its length in bytes, ":", then its bytes, so that a field holds any text. No test
// framework here: the test tool that writes an index uses it too.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::testing {

using IndexRecord = std::vector<std::string>;

inline void AppendRecordField(std::string& out, std::string_view field) {
    out += std::to_string(field.size());
    out.push_back(':');
    out += field;
}

// The records of `text`; nothing when it is not made of records.
inline std::optional<std::vector<IndexRecord>> ReadIndexRecords(std::string_view text) {
    std::vector<IndexRecord> records;
    std::size_t at = 0;
    while (at < text.size()) {
        IndexRecord& fields = records.emplace_back();
        while (at < text.size() && text[at] != '\n') {
            const std::size_t colon = text.find(':', at);
            if (colon == std::string_view::npos || colon == at) {
                return std::nullopt;
            }
            std::size_t length = 0;
            for (std::size_t digit = at; digit < colon; ++digit) {
                if (text[digit] < '0' || text[digit] > '9') {
                    return std::nullopt;
                }
                length = length * 10 + static_cast<std::size_t>(text[digit] - '0');
            }
            if (length > text.size() - colon - 1) {
                return std::nullopt;
            }
            fields.emplace_back(text.substr(colon + 1, length));
            at = colon + 1 + length;
        }
        ++at;  // the line's end
    }
    return records;
}

}  // namespace tolvane::testing
