/*
 * Checks the whole-file reading and writing of text_file.h and the error messages it gives. Most
 * files are set up and checked with PutFile and GetFile, and thrown messages are caught as text
 * with MessageOf. Readers are checked for bytes, text cut at a NUL, lines, and refusing a file
 * swapped after it was listed. Writers are checked for exact bytes, for replacing a file while
 * keeping its link, mode and owner, and for leaving the former file and no temporary file when a
 * write fails. Tests that need root skip themselves without it.
 */
#include "core/files/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/files/error.h"
#include "tests/support/fault_env.h"

namespace tolvane {
namespace {

using testing::GetFile;
using testing::MessageOf;
using testing::PutFile;
using testing::TempFolder;

// The expected texts end without a period, so they can follow "Cannot open file \"...\". " as in
// the messages below.
TEST(SystemErrorTextTest, DropsTrailingPeriodsBlanksAndControls) {
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
}

TEST(ReadTest, ReadsAllBytesAndCutsTheTextAtNul) {
    TempFolder dir;
    // The length 14 is given because the literal holds a NUL: "one\r\ntwo" is 8 bytes, then the
    // NUL, then "three" is 5.
    PutFile(dir / "a.txt", std::string("one\r\ntwo\0three", 14));
    EXPECT_EQ(ReadFileBytes(dir / "a.txt").size(), 14u);
    // ReadFileBytes keeps all 14 bytes, but the text ends at the NUL, so "three" reaches neither
    // ReadText nor ReadLines, which splits at CRLF.
    EXPECT_EQ(ReadText(dir / "a.txt"), "one\r\ntwo");
    EXPECT_EQ(ReadLines(dir / "a.txt").ToVector(), (std::vector<std::string>{"one", "two"}));
}

// Large files are read into memory of huge pages, rounded up to 2 MiB: every byte comes back,
// on both sides of the size from which that memory is taken and of a huge page's edge.
TEST(ReadTest, ReadsEveryByteOfFilesSmallAndLarge) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    TempFolder dir;
    // 8 MiB is a multiple of 2 MiB, and the sizes lie one and two bytes below it, on it and at 10
    // MiB + 3, which runs 3 bytes into a sixth 2 MiB page.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, 8 * kMiB - 2, 8 * kMiB - 1, 8 * kMiB, 10 * kMiB + 3}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // Bytes vary with their place, so a shifted or lost block fails the compare; for i =
            // 1, 7919 >> 3 = 989, kept as 989 mod 256 = 221.
            bytes[i] = static_cast<char>((i * 7919) >> 3);
        }
        PutFile(dir / "f.bin", bytes);
        // The failing size is printed, since the loop runs six cases in one test.
        EXPECT_TRUE(ReadFileBytes(dir / "f.bin").View() == bytes) << size;
    }
}

TEST(ReadTest, MissingFileAndFolderGiveTheOpenError) {
    TempFolder dir;
    // dir.path() ends with a slash, so the file name is appended to it directly.
    EXPECT_EQ(MessageOf([&] { ReadText(dir / "missing.til"); }),
              "Cannot open file \"" + dir.path() + "missing.til\". No such file or directory");
    EXPECT_EQ(MessageOf([&] { ReadText(dir.path()); }),
              "Cannot open file \"" + dir.path() + "\". Is a directory");
}

TEST(ReadTest, RelativeNamesAreShownAbsolute) {
    TempFolder dir;
    const auto previous = std::filesystem::current_path();
    // The working directory is set back before any check, so a failed check does not leave later
    // tests in the temp folder.
    std::filesystem::current_path(dir.path());
    const std::string message = MessageOf([] { ReadText("nothing.til"); });
    std::filesystem::current_path(previous);
    // The expected folder is canonical because a relative name resolves from the working
    // directory, which is the folder's real path.
    EXPECT_EQ(message, "Cannot open file \"" + std::filesystem::canonical(dir.path()).string() +
                           "/nothing.til\". No such file or directory");
}

// A file that is only read may be mapped: it must give what reading gives, for every kind of file.
// A reader given the file that was listed reads that file alone: what was swapped in its place
// since (another file, a link, a named pipe a writer holds open, a folder) is refused at once.
TEST(ReadTest, AListedFileIsReadOnlyWhileItIsTheSameFile) {
    TempFolder dir;
    const std::string page = dir / "page.html";
    // The identity is taken with stat, which follows links: device and inode of the file as it is
    // listed.
    const auto listed = [](const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return FileIdentity{info.st_dev, info.st_ino};
    };
    const auto read_all = [](const std::string& path, const FileIdentity& identity) {
        FileReader reader(path, identity);
        std::string bytes;
        // Chunks of at most 4096 bytes are appended to bytes until ReadMore returns false.
        while (reader.ReadMore(bytes, 4096)) {
        }
        return bytes;
    };
    PutFile(page, "the page");
    const FileIdentity identity = listed(page);
    EXPECT_EQ(read_all(page, identity), "the page");
    // Kept alive elsewhere, so that no file made below gets its inode again.
    std::filesystem::create_hard_link(page, dir / "kept.html");

    const std::string changed = "Cannot open file \"" + page + "\". It changed after it was listed";
    PutFile(dir / "secret.txt", "private");
    // The link to kept.html leads to the very inode that was listed, and it is still refused: the
    // path must not now be a link.
    const struct {
        const char* swap;
        std::function<void()> make;
    } swaps[] = {
        {"another file", [&] { PutFile(page, "new"); }},
        {"a link to the same file",
         [&] { std::filesystem::create_symlink(dir / "kept.html", page); }},
        {"a link to a file outside",
         [&] { std::filesystem::create_symlink(dir / "secret.txt", page); }},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(page.c_str(), 0666), 0); }},
        {"a folder", [&] { std::filesystem::create_directory(page); }},
    };
    for (const auto& c : swaps) {
        SCOPED_TRACE(c.swap);
        // remove_all clears the previous swap, the folder included, so each case starts with no
        // file at the path.
        std::filesystem::remove_all(page);
        c.make();
        // A writer holds the pipe open: a reader that opened it would wait as long as it lives.
        const int writer = ::open(page.c_str(), O_RDWR | O_NONBLOCK);
        // The read must fail at once, not wait for the pipe; the check runs before the writer is
        // closed, so a reader that opened the pipe would block here.
        EXPECT_EQ(MessageOf([&] { read_all(page, identity); }), changed);
        // The opening fails on some swaps, such as the folder, so only a real descriptor is
        // closed.
        if (writer >= 0) {
            ::close(writer);
        }
    }
    std::filesystem::remove_all(page);
    // With nothing in the file's place the message is the usual missing-file one, not the changed
    // one.
    EXPECT_EQ(MessageOf([&] { read_all(page, identity); }),
              "Cannot open file \"" + page + "\". No such file or directory");
}

TEST(WriteTest, WritesLinesWithCrLfAndTextExactly) {
    TempFolder dir;
    // Each line gets CRLF, the last one too; an empty list gives an empty file.
    WriteLines(dir / "list.til", LineList{"index.shtml=First record"});
    EXPECT_EQ(GetFile(dir / "list.til"), "index.shtml=First record\r\n");
    WriteLines(dir / "empty.til", LineList{});
    EXPECT_EQ(GetFile(dir / "empty.til"), "");
    // WriteText writes its bytes as given: the LF is not turned into CRLF and the NUL stays.
    WriteText(dir / "raw.txt", std::string("a\nb\0c", 5));
    EXPECT_EQ(GetFile(dir / "raw.txt"), std::string("a\nb\0c", 5));
    // The first entry the iterator yields must not begin with a dot, as the ".tolvane-" temporary
    // files do.
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename().string()[0] != '.',
              true);
}

TEST(WriteTest, ReplacingKeepsPermissionBitsAndFollowsLinks) {
    TempFolder dir;
    PutFile(dir / "target.til", "old\r\n");
    ::chmod((dir / "target.til").c_str(), 0640);
    ::symlink("target.til", (dir / "link.til").c_str());
    // The write goes through the link: the link stays a link and the target gets the text.
    WriteText(dir / "link.til", "new\r\n");
    struct stat link_info {};
    ASSERT_EQ(::lstat((dir / "link.til").c_str(), &link_info), 0);
    EXPECT_TRUE(S_ISLNK(link_info.st_mode));
    EXPECT_EQ(GetFile(dir / "target.til"), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "target.til").c_str(), &info), 0);
    // The 0640 of the former file is kept, not the mode a newly made file would get.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(WriteTest, MissingFolderAndFolderTargetGiveTheCreateError) {
    TempFolder dir;
    // Failures to write a file give "Cannot create", not "Cannot open", also when only the folder
    // is missing.
    EXPECT_EQ(MessageOf([&] { WriteText(dir / "no/such.til", "x"); }),
              "Cannot create file \"" + dir.path() + "no/such.til\". No such file or directory");
    std::filesystem::create_directory(dir / "sub");
    EXPECT_EQ(MessageOf([&] { WriteText(dir / "sub", "x"); }),
              "Cannot create file \"" + dir.path() + "sub\". Is a directory");
}

TEST(WriteTest, DeviceThatIsFullGivesStreamWriteError) {
    // Every write to /dev/full fails, and that message carries no file name, unlike the create
    // error.
    EXPECT_EQ(MessageOf([] { WriteText("/dev/full", "some text"); }), "Stream write error");
}

TEST(WriteTest, FullDiskLeavesTheFormerFileAndNoTemporaryFile) {
    if (!testing::IsRoot()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    testing::SmallDisk disk(64 * 1024);
    ASSERT_TRUE(disk.mounted());
    const std::string target = disk.path() + "list.til";
    PutFile(target, "keep me\r\n");
    // Fill uses the disk's free space, so the 256 KiB text, already larger than the 64 KiB disk,
    // fails while its bytes are written.
    disk.Fill();
    EXPECT_EQ(MessageOf([&] { WriteText(target, std::string(256 * 1024, 'y')); }),
              "Stream write error");
    EXPECT_EQ(GetFile(target), "keep me\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(disk.path())) {
        // rfind with start 0 only finds a prefix at the start: npos means the name does not begin
        // with ".tolvane-".
        EXPECT_EQ(entry.path().filename().string().rfind(".tolvane-", 0), std::string::npos);
    }
}

// While the text is made, its bytes already go to a file that has no name yet: the folder
// shows nothing new until the file is complete.
TEST(WriteTest, StreamedBytesReachAnUnnamedFileAsTheyAreMade) {
    TempFolder dir;
    PutFile(dir / "out.js", "former");
    // Three full chunks and then "b": by the check at least two chunks must be in the unnamed
    // file, though what is still buffered may not be.
    const std::string big(3 * kWriteChunkBytes, 'a');
    std::optional<std::size_t> written_meanwhile;
    WriteStreamed(dir / "out.js", [&](ByteSink& sink) {
        sink.Append(big);
        sink.Append("b");
        written_meanwhile = testing::UnnamedFileSize(::getpid(), dir.path());
        EXPECT_EQ(testing::FolderListing(dir.path()), "out.js");
        EXPECT_EQ(GetFile(dir / "out.js"), "former");
        sink.Append("c");
    });
    // value_or(0) makes the check fail when no unnamed file was found during the write.
    EXPECT_GE(written_meanwhile.value_or(0), 2 * kWriteChunkBytes);
    EXPECT_EQ(GetFile(dir / "out.js"), big + "bc");
    EXPECT_EQ(testing::FolderListing(dir.path()), "out.js");
    // Once the write is done, no unnamed file of this process is left in the folder.
    EXPECT_EQ(testing::UnnamedFileSize(::getpid(), dir.path()), std::nullopt);
}

TEST(WriteTest, AnErrorWhileTheTextIsMadeKeepsTheFormerFileAndLeavesNothing) {
    TempFolder dir;
    PutFile(dir / "old.js", "former");
    // Both an existing and a new target are tried: the former file is kept and the new one is
    // never made.
    for (const std::string& target : {dir / "old.js", dir / "new.js"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(MessageOf([&] {
                      WriteStreamed(target, [](ByteSink& sink) {
                          sink.Append(std::string(2 * kWriteChunkBytes, 'x'));
                          // The thrown message comes back unchanged, with no "Cannot create"
                          // before it.
                          throw Error("Text exceeds memo capacity");
                      });
                  }),
                  "Text exceeds memo capacity");
        EXPECT_EQ(testing::FolderListing(dir.path()), "old.js");
        EXPECT_EQ(GetFile(dir / "old.js"), "former");
        EXPECT_EQ(testing::UnnamedFileSize(::getpid(), dir.path()), std::nullopt);
    }
}

TEST(WriteTest, ReplacingKeepsTheOwner) {
    if (!testing::IsRoot()) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    TempFolder dir;
    PutFile(dir / "theirs.js", "former");
    // The file goes to another user id, so a replacement made by root would show its owner change.
    ASSERT_EQ(::chown((dir / "theirs.js").c_str(), 65534, 65534), 0);
    ::chmod((dir / "theirs.js").c_str(), 0604);
    WriteText(dir / "theirs.js", "new");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "theirs.js").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    // The mask 07777 also takes the set-id and sticky bits, so any change in them shows.
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(GetFile(dir / "theirs.js"), "new");
}

TEST(WriteTest, UnwritableTargetAndFolderGiveTheCreateErrorAndKeepTheFile) {
    TempFolder dir;
    PutFile(dir / "ro.til", "old\r\n");
    ::chmod((dir / "ro.til").c_str(), 0444);
    std::filesystem::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0555);
    // Root ignores permission bits, so the writes run unprivileged; both messages come back joined
    // by "|".
    const std::string result = testing::RunUnprivileged([&] {
        return MessageOf([&] { WriteText(dir / "ro.til", "new"); }) + "|" +
               MessageOf([&] { WriteText(dir / "locked/x.til", "new"); });
    });
    EXPECT_EQ(result, "Cannot create file \"" + dir.path() + "ro.til\". Permission denied|" +
                          "Cannot create file \"" + dir.path() +
                          "locked/x.til\". Permission denied");
    // The read-only file keeps its former text after the refused write.
    EXPECT_EQ(GetFile(dir / "ro.til"), "old\r\n");
}

}  // namespace
}  // namespace tolvane
