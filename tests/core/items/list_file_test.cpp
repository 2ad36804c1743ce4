/*
 * Tests for reading and writing item list files. SaveList writes every item line followed by CR LF
 * to the path that ListSaveTarget picks, and OpenList splits a file at CR, LF or CR LF, stops at
 * the first NUL and handles byte-order marks, reporting the whole load as one change. The dialog
 * wrappers use the chooser's answer as given and do nothing when it cancels. Failures come out as
 * exact messages through MessageOf, with the list and any former file left as they were.
 * IsModified tracks edits since the last open or save, and MayDropChanges asks once before the
 * list's changes can be dropped.
 */
#include "core/items/list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/files/error.h"
#include "tests/support/core_fakes.h"
#include "tests/support/fault_env.h"

namespace tolvane {
namespace {

using testing::FakeChooser;
using testing::GetFile;
using testing::MessageOf;
using testing::PutFile;
using testing::RecordedMessages;
using testing::RunUnprivileged;
using testing::SmallDisk;
using testing::TempFolder;

// Each string becomes one item line exactly as written, so a test can fix the list's content.
ItemList ListOf(std::initializer_list<std::string_view> lines) {
    ItemList list;
    list.SetItemLines(LineList(lines));
    return list;
}

// A default-constructed ItemList is not empty: it saves as the one start-up line, while ListOf({})
// saves zero bytes. Lines are written as held, with no splitting at "=" and no trimming.
TEST(SaveListTest, WritesEveryLineWithCrLf) {
    TempFolder dir;
    const struct {
        const char* name;
        ItemList list;
        std::string bytes;
    } cases[] = {
        {"start-up list", ItemList(), "index.shtml=First record\r\n"},
        {"one blank item", ListOf({"="}), "=\r\n"},
        {"empty list", ListOf({}), ""},
        {"lines in other forms stay as read", ListOf({"no equals", "", "a = b=c", " =x\t"}),
         "no equals\r\n\r\na = b=c\r\n =x\t\r\n"},
    };
    // Every case saves to the same path, so each save must replace the earlier content rather than
    // add to it.
    for (const auto& c : cases) {
        SaveList(c.list, dir / "list.til");
        EXPECT_EQ(GetFile(dir / "list.til"), c.bytes) << c.name;
    }
}

// Only y.txt, x2.til and the folder exist. An existing file is used as named whatever its
// extension, and any other name gets ".til" once unless it already ends in .til in any case. So
// "x.TIL" stays as it is, "notes.til.bak" becomes notes.til.bak.til, and "folder" becomes
// folder.til because a folder is not a file.
TEST(SaveListTest, TargetIsTheExistingFileOrTheNameWithOneExtension) {
    TempFolder dir;
    PutFile(dir / "y.txt", "old");
    PutFile(dir / "x2.til", "old");
    std::filesystem::create_directories(dir / "folder");
    const struct {
        const char* chosen;
        const char* target;
    } cases[] = {
        {"x", "x.til"},           {"x.til", "x.til"},
        {"x.TIL", "x.TIL"},       {"notes.til.bak", "notes.til.bak.til"},
        {"y.txt", "y.txt"},       {"x2", "x2.til"},
        {"folder", "folder.til"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListSaveTarget(dir / c.chosen), dir / c.target) << c.chosen;
    }

    // Checks the same target rule through SaveList itself; new.til must not become new.til.til.
    SaveList(ItemList(), dir / "y.txt");
    EXPECT_EQ(GetFile(dir / "y.txt"), "index.shtml=First record\r\n");
    SaveList(ItemList(), dir / "x2");
    EXPECT_EQ(GetFile(dir / "x2.til"), "index.shtml=First record\r\n");
    SaveList(ItemList(), dir / "new.til");
    EXPECT_TRUE(std::filesystem::exists(dir / "new.til"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.til.til"));
}

// CR, LF and CR LF each end a line, while LF followed by CR counts as two ends. A final line end
// adds no empty item, and a missing one still yields the last line. At a NUL the text ends:
// "a\r\nb\0c\r\nd" gives a and b. A leading FF FE alone does not make the file UTF-16.
TEST(OpenListTest, SplitsTheFileByTheLineRules) {
    TempFolder dir;
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR LF", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
        {"LF", "a=1\nb=2\n", {"a=1", "b=2"}},
        {"CR", "a=1\rb=2\r", {"a=1", "b=2"}},
        {"no final line end", "a=1\r\nb=2", {"a=1", "b=2"}},
        {"LF CR is two line ends", "a\n\rb\n\r", {"a", "", "b", ""}},
        {"two CRs", "a\r\rb", {"a", "", "b"}},
        {"text ends at NUL", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {"UTF-8 byte-order mark left out", "\xEF\xBB\xBFx=y\r\n", {"x=y"}},
        {"UTF-16 read as text",
         std::string("\xFF\xFE"
                     "a\0\xE9\0\n\0b\0",
                     10),
         {"a\xC3\xA9", "b"}},
        {"UTF-16, big-endian", std::string("\xFE\xFF\0x\0=\0y", 8), {"x=y"}},
        {"Windows-1252 text that starts as a mark does", "\xFF\xFEx=y", {"\xFF\xFEx=y"}},
        {"blanks and tabs stay", " a = b \t\r\n", {" a = b \t"}},
        {"empty file", "", {}},
        {"only a line end", "\r\n", {""}},
    };
    // in.til is overwritten for each case and read into a fresh list.
    for (const auto& c : cases) {
        PutFile(dir / "in.til", c.bytes);
        ItemList list;
        OpenList(list, dir / "in.til");
        EXPECT_EQ(list.ItemLines().ToVector(), c.lines) << c.name;
    }
}

// The link is the text before the first "=" and the caption everything after it. A line with no
// "=" is all caption with an empty link. Rows are counted from 1.
TEST(OpenListTest, CellsFollowTheReadBackRule) {
    TempFolder dir;
    PutFile(dir / "in.til", "a=b\r\nl=c=d\r\nno equals\r\n\r\n=\r\n");
    ItemList list;
    OpenList(list, dir / "in.til");
    const struct {
        int row;
        const char* link;
        const char* caption;
    } cases[] = {
        {1, "a", "b"}, {2, "l", "c=d"}, {3, "", "no equals"}, {4, "", ""}, {5, "", ""},
    };
    ASSERT_EQ(list.ItemCount(), 5);
    for (const auto& c : cases) {
        EXPECT_EQ(list.CellText(Column::kLink, c.row), c.link) << c.row;
        EXPECT_EQ(list.CellText(Column::kCaption, c.row), c.caption) << c.row;
    }
}

// Bytes that are not valid UTF-8 come back unchanged.
TEST(OpenListTest, SavingAgainGivesTheSameBytes) {
    TempFolder dir;
    // Bytes that are no valid text in UTF-8, a Latin-1 caption, and a line without "=".
    const std::string bytes = "\xFF\xFE\x80=\xE9t\xE9\r\ncaf\xC3\xA9=\x01\x7F\r\nplain\r\n";
    PutFile(dir / "in.til", bytes);
    ItemList list;
    OpenList(list, dir / "in.til");
    SaveList(list, dir / "out.til");
    EXPECT_EQ(GetFile(dir / "out.til"), bytes);

    // The same list is reused, so opening must replace its items. Writing back onto the file just
    // read turns lone LFs into CR LF and adds a final line end.
    PutFile(dir / "bare.til", "a=1\nb=2");
    OpenList(list, dir / "bare.til");
    SaveList(list, dir / "bare.til");
    EXPECT_EQ(GetFile(dir / "bare.til"), "a=1\r\nb=2\r\n");
}

// The listener counts change notices: loading 1000 lines must notify once, not once per item.
TEST(OpenListTest, TheWholeFileIsOneChange) {
    TempFolder dir;
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        bytes += "page" + std::to_string(i) + "=caption\r\n";
    }
    PutFile(dir / "in.til", bytes);
    ItemList list;
    int changes = 0;
    list.SetChangeListener([&changes] { ++changes; });
    OpenList(list, dir / "in.til");
    EXPECT_EQ(list.ItemCount(), 1000);
    EXPECT_EQ(changes, 1);
}

// The message names the path as given, followed by the system's error text. Opening adds no
// extension and creates nothing.
TEST(OpenListTest, MissingFileLeavesTheListAsItWas) {
    TempFolder dir;
    ItemList list = ListOf({"a=1", "b=2"});
    EXPECT_EQ(MessageOf([&] { OpenList(list, dir / "missing"); }),
              "Cannot open file \"" + dir.path() + "missing\". No such file or directory");
    EXPECT_EQ(list.ItemLines().ToVector(), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.til"));
}

// A FakeChooser with no answers acts as a cancelled dialog. The save dialog's second answer "mine"
// is then taken by the open dialog and fails, because only mine.til exists.
TEST(ListDialogTest, CancellingDoesNothingAndAnAnswerIsUsedAsIs) {
    TempFolder dir;
    FakeChooser cancel;
    ItemList list = ListOf({"a=1"});
    SaveListWithDialog(list, cancel);
    OpenListWithDialog(list, cancel);
    // The iterator equals the end iterator only when the temporary folder has no entries.
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path()),
              std::filesystem::directory_iterator());
    EXPECT_EQ(list.ItemLines().ToVector(), std::vector<std::string>{"a=1"});

    FakeChooser save_as;
    save_as.answers = {dir / "mine", dir / "mine"};
    SaveListWithDialog(list, save_as);
    EXPECT_EQ(GetFile(dir / "mine.til"), "a=1\r\n");
    // Open takes the name exactly: no extension is added.
    EXPECT_NE(MessageOf([&] { OpenListWithDialog(list, save_as); }), "no error");
    FakeChooser open;
    open.answers = {dir / "mine.til"};
    ItemList other;
    OpenListWithDialog(other, open);
    EXPECT_EQ(other.ItemLines().ToVector(), std::vector<std::string>{"a=1"});
}

TEST(SaveListFailureTest, TargetThatCannotBeCreatedKeepsItsContent) {
    TempFolder dir;
    EXPECT_EQ(
        MessageOf([&] { SaveList(ItemList(), dir / "no folder/x.til"); }),
        "Cannot create file \"" + dir.path() + "no folder/x.til\". No such file or directory");

    // Mode 0444 makes the file read-only, and its former content must survive the refused save.
    PutFile(dir / "locked.til", "former\r\n");
    ::chmod((dir / "locked.til").c_str(), 0444);
    // Root may write anything, so the refusal is tried as an unprivileged user.
    const std::string message = RunUnprivileged(
        [&] { return MessageOf([&] { SaveList(ItemList(), dir / "locked.til"); }); });
    EXPECT_EQ(message, "Cannot create file \"" + dir.path() + "locked.til\". Permission denied");
    EXPECT_EQ(GetFile(dir / "locked.til"), "former\r\n");
}

// The 64 KiB disk is filled before 5000 items are saved, so the write fails. The test requires the
// earlier content to survive that failed write.
TEST(SaveListFailureTest, FullDiskKeepsTheFormerFile) {
    SmallDisk disk(64 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    const std::string target = disk.path() + "list.til";
    PutFile(target, "former=list\r\n");
    disk.Fill();
    ItemList list;
    for (int i = 0; i < 5000; ++i) {
        list.AppendItem("page" + std::to_string(i), "caption");
    }
    EXPECT_EQ(MessageOf([&] { SaveList(list, target); }), "Stream write error");
    EXPECT_EQ(GetFile(target), "former=list\r\n");
}

// Every change of the lines counts; saving and opening make the list unmodified again.
TEST(UnsavedChangesTest, TheListKnowsWhetherItChangedSinceSavedOrOpened) {
    // Each round reopens the file and saves through the dialog, so IsModified starts false before
    // exactly one change is made.
    TempFolder dir;
    PutFile(dir / "in.til", "a=b\r\n");
    ItemList list;
    EXPECT_FALSE(list.IsModified());
    const struct {
        const char* change;
        std::function<void()> run;
    } changes[] = {
        {"append", [&] { list.AppendItem("l", "c"); }},
        {"cell", [&] { list.SetCellText(Column::kCaption, kFirstItemRow, "new"); }},
        {"move", [&] { list.MoveItem(0, 1); }},
        {"remove", [&] { list.RemoveRow(2); }},
        {"clear", [&] { list.ClearItems(); }},
        {"lines", [&] { list.SetItemLines(LineList{"x=y"}); }},
    };
    for (const auto& c : changes) {
        OpenList(list, dir / "in.til");
        // Opening gives one item and this append makes two, so MoveItem(0, 1) and RemoveRow(2)
        // have rows to act on.
        list.AppendItem("l", "c");  // two items, for the move and the removal
        FakeChooser dialog;
        dialog.answers.push_back(dir / "out.til");
        SaveListWithDialog(list, dialog);
        ASSERT_FALSE(list.IsModified());
        c.run();
        EXPECT_TRUE(list.IsModified()) << c.change;
    }
    // Requests that only move the cursor change nothing.
    OpenList(list, dir / "in.til");
    // This only moves the cursor and must not count as an edit.
    list.MoveRequest(Column::kLink, kFirstItemRow);
    EXPECT_FALSE(list.IsModified());
}

// Choosing save with a file goes on and leaves the list unmodified. Choosing save and then
// cancelling the dialog stops. Discard goes on but leaves the list modified, and cancel stops. An
// unchanged list goes on without asking.
TEST(UnsavedChangesTest, AChangedListAsksAndGoesOnOnlyIfSavedOrDiscarded) {
    TempFolder dir;
    const struct {
        const char* what;
        bool changed;
        SaveChoice answer;
        std::optional<std::string> save_as;
        bool goes_on;
        bool saved;
    } cases[] = {
        {"unchanged: no question", false, SaveChoice::kCancel, std::nullopt, true, false},
        {"save", true, SaveChoice::kSave, dir / "saved.til", true, true},
        {"save, dialog cancelled", true, SaveChoice::kSave, std::nullopt, false, false},
        {"discard", true, SaveChoice::kDiscard, std::nullopt, true, false},
        {"cancel", true, SaveChoice::kCancel, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        // Removes the file from the previous case, so the exists check sees only this case's save.
        std::filesystem::remove(dir / "saved.til");
        ItemList list;
        if (c.changed) {
            list.AppendItem("page.html", "Page");
        }
        RecordedMessages messages;
        messages.save_answer = c.answer;
        FakeChooser dialog;
        // A nullopt answer acts as a cancelled save dialog.
        dialog.answers.push_back(c.save_as);
        EXPECT_EQ(MayDropChanges(list, messages, dialog), c.goes_on) << c.what;
        EXPECT_EQ(messages.save_questions.size(), c.changed ? 1u : 0u) << c.what;
        if (c.changed) {
            EXPECT_EQ(messages.save_questions[0], "The item list has changed. Save it?");
        }
        EXPECT_EQ(std::filesystem::exists(dir / "saved.til"), c.saved) << c.what;
        EXPECT_EQ(list.IsModified(), c.changed && !c.saved) << c.what;
    }
}

// A save that fails inside MayDropChanges surfaces as an error message rather than a plain false,
// and the list stays modified.
TEST(UnsavedChangesTest, AFailedSaveRaisesAndTheListStaysModified) {
    TempFolder dir;
    ItemList list;
    list.AppendItem("page.html", "Page");
    RecordedMessages messages;
    messages.save_answer = SaveChoice::kSave;
    FakeChooser dialog;
    dialog.answers.push_back(dir / "no folder/x.til");
    EXPECT_NE(MessageOf([&] { MayDropChanges(list, messages, dialog); }), "");
    EXPECT_TRUE(list.IsModified());
}

}  // namespace
}  // namespace tolvane
