// Opens fuzzed bytes as an item list file and saves the list again. The saved file must be the
// input's text (without a UTF-8 byte-order mark; UTF-16 with its mark and a zero byte converted)
// up to its first NUL byte with every line end made CR LF and a CR LF after the last line; every
// line must become one item that reads back by the first "="; a NUL byte, and only that, gives a
// notice.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/items/item_list.h"
#include "core/items/list_file.h"
#include "core/text/encodings.h"
#include "fuzz/fuzz_rules.h"
#include "tests/support/fault_env.h"

namespace {

using tolvane::fuzz::Require;

// The text the list's bytes stand for.
std::string DecodedText(std::string_view input) {
    if (input.starts_with("\xEF\xBB\xBF")) {
        return std::string(input.substr(3));
    }
    const bool little = input.starts_with("\xFF\xFE");
    if ((little || input.starts_with("\xFE\xFF")) && input.find('\0') != std::string_view::npos) {
        return tolvane::Utf16ToUtf8(input.substr(2), little);
    }
    return std::string(input);
}

std::string ExpectedSavedFile(std::string_view input) {
    std::string text = tolvane::fuzz::CrLfText(input);
    if (!text.empty() && !text.ends_with("\r\n")) {
        text += "\r\n";
    }
    return text;
}

void CheckItems(const tolvane::ItemList& list, std::string_view saved) {
    const std::vector<std::string> lines = tolvane::fuzz::CrLfLines(saved);
    Require(list.ItemCount() == static_cast<int>(lines.size()), "one item per line");
    Require(list.RowCount() == std::max(list.ItemCount(), 1) + 1, "row count");
    for (int row = 1; row <= list.ItemCount(); ++row) {
        const std::string& line = lines[static_cast<std::size_t>(row - 1)];
        const std::size_t equals = line.find('=');
        const std::string link = equals == std::string::npos ? "" : line.substr(0, equals);
        const std::string caption = equals == std::string::npos ? line : line.substr(equals + 1);
        Require(list.CellText(tolvane::Column::kLink, row) == link,
                "link is the text before the first =");
        Require(list.CellText(tolvane::Column::kCaption, row) == caption,
                "caption is the text after the first =");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tolvane::testing::TempFolder scratch;
    const std::string input(reinterpret_cast<const char*>(data), size);
    tolvane::testing::PutFile(scratch / "in.til", input);

    tolvane::ItemList list;
    const std::string notice = tolvane::OpenList(list, scratch / "in.til");
    tolvane::SaveList(list, scratch / "out.til");

    const std::string text = DecodedText(input);
    Require(notice.empty() == (text.find('\0') == std::string::npos), "a NUL byte is told");
    const std::string saved = tolvane::testing::GetFile(scratch / "out.til");
    Require(saved == ExpectedSavedFile(text), "saved file is the input with CR LF line ends");
    CheckItems(list, saved);
    return 0;
}
