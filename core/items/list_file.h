#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/files/byte_block.h"
#include "core/files/line_list.h"
#include "core/items/item_list.h"
#include "core/services/file_chooser.h"
#include "core/services/messages.h"

namespace tolvane {

// Item list files (*.til): one line per item, each followed by CR LF, bytes unchanged.

// The file that "Save list" writes for the name chosen in the dialog: the name itself when
// such a file exists, or when it already ends in ".til" (any letter case); else name + ".til".
std::string ListSaveTarget(const std::string& chosen_name);

// Writes the list's lines to ListSaveTarget(chosen_name). Errors: "Cannot create file ...",
// "Stream write error"; the former file is never destroyed.
void SaveList(const ItemList& list, const std::string& chosen_name);

// A list file's lines, and what the user must be told about reading them.
struct ListReading {
    LineList lines;
    // "" when the file reads as it stands; else a notice: a NUL byte ended the list early.
    std::string notice;
};

// The lines of a list's bytes. A UTF-8 byte-order mark is no part of the first line; a list in
// UTF-16 (known by its byte-order mark, as editors save "Unicode", and a zero byte after it) is
// read as text and converted to UTF-8; a NUL byte ends the list (LineList::Split), and the notice
// says so, naming `shown_name` and the line the byte stands in.
ListReading ReadListBytes(ByteBlock bytes, std::string_view shown_name);

// The same for the file at `path`, read into memory once and named by its absolute path.
// Errors: those of ReadFileBytes.
ListReading ReadListFile(const std::string& path);

// Replaces the whole list by the lines of the file at `path`, as one change, and returns the
// reading's notice ("" for none); the list then counts as unmodified. Errors: "Cannot open
// file ..."; the list is then unchanged.
std::string OpenList(ItemList& list, const std::string& path);

// SaveList / OpenList: run the dialog, then save or open; cancelling does nothing (and gives
// no notice). A saved list counts as unmodified.
void SaveListWithDialog(ItemList& list, FileChooser& dialog);
// OpenListWithDialog gives the file opened and the reading's notice; nothing when cancelled.
struct OpenedList {
    std::string file;
    std::string notice;
};
std::optional<OpenedList> OpenListWithDialog(ItemList& list, FileChooser& dialog);

// The question asked before the list's changes would be lost.
inline constexpr std::string_view kUnsavedListQuestion = "The item list has changed. Save it?";

// Run before the list is closed or replaced: true when the caller may go on. A list without
// changes asks nothing. Otherwise the user chooses: Save runs SaveListWithDialog and goes on
// only if the list was saved; Discard goes on; Cancel does not. Save's errors are raised.
bool MayDropChanges(ItemList& list, Messages& messages, FileChooser& save_dialog);

}  // namespace tolvane
