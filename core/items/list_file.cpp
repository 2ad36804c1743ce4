#include "core/items/list_file.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "core/files/paths.h"
#include "core/files/text_file.h"
#include "core/text/encodings.h"

namespace tolvane {
namespace {

constexpr std::string_view kListExtension = ".til";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// The number of the line (from 1) that byte `at` of `text` stands in, by the list's line ends.
std::size_t LineNumberAt(std::string_view text, std::size_t at) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= at || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

bool HasListExtension(std::string_view name) {
    if (name.size() < kListExtension.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - kListExtension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kListExtension[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ListSaveTarget(const std::string& chosen_name) {
    // An existing file is replaced as named; a new name gets the extension once, never twice.
    if (FileExists(chosen_name) || HasListExtension(chosen_name)) {
        return chosen_name;
    }
    return chosen_name + std::string(kListExtension);
}

void SaveList(const ItemList& list, const std::string& chosen_name) {
    WriteLines(ListSaveTarget(chosen_name), list.ItemLines());
}

ListReading ReadListBytes(ByteBlock bytes, std::string_view shown_name) {
    const std::string_view start = bytes.View().substr(0, 2);
    if (bytes.View().starts_with(kUtf8Mark)) {
        bytes.DropFront(kUtf8Mark.size());
    } else if ((start == kUtf16LittleEndianMark || start == kUtf16BigEndianMark) &&
               bytes.View().find('\0') != std::string_view::npos) {
        // The mark alone may be two Windows-1252 characters ("ÿþ"); text in UTF-16 has zero
        // bytes, if only in its line ends, where a Windows-1252 list has none.
        bytes =
            ByteBlock::CopyOf(Utf16ToUtf8(bytes.View().substr(2), start == kUtf16LittleEndianMark));
    }
    ListReading reading;
    const std::size_t nul = bytes.View().find('\0');
    if (nul != std::string_view::npos) {
        reading.notice = "The list \"" + std::string(shown_name) + "\" holds a NUL byte in line " +
                         std::to_string(LineNumberAt(bytes.View(), nul)) +
                         ": only the items before it were read.";
    }
    reading.lines = LineList::Split(std::move(bytes));
    return reading;
}

ListReading ReadListFile(const std::string& path) {
    return ReadListBytes(ReadFileBytes(path), AbsolutePath(path));
}

std::string OpenList(ItemList& list, const std::string& path) {
    // The file is read and split completely before the list is touched, so a failed read
    // leaves the list as it was.
    ListReading reading = ReadListFile(path);
    list.SetItemLines(std::move(reading.lines));
    list.MarkUnmodified();
    return reading.notice;
}

void SaveListWithDialog(ItemList& list, FileChooser& dialog) {
    if (const std::optional<std::string> name = dialog.Choose()) {
        SaveList(list, *name);
        list.MarkUnmodified();
    }
}

std::optional<OpenedList> OpenListWithDialog(ItemList& list, FileChooser& dialog) {
    if (const std::optional<std::string> name = dialog.Choose()) {
        return OpenedList{*name, OpenList(list, *name)};
    }
    return std::nullopt;
}

bool MayDropChanges(ItemList& list, Messages& messages, FileChooser& save_dialog) {
    if (!list.IsModified()) {
        return true;
    }
    switch (messages.AskToSave(kUnsavedListQuestion)) {
        case SaveChoice::kSave:
            SaveListWithDialog(list, save_dialog);
            return !list.IsModified();
        case SaveChoice::kDiscard:
            return true;
        case SaveChoice::kCancel:
            break;
    }
    return false;
}

}  // namespace tolvane
