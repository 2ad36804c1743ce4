#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/files/byte_block.h"
#include "core/files/byte_sink.h"
#include "core/files/file_sink.h"
#include "core/files/line_list.h"

namespace tolvane {

// Whole-file text I/O. Every text is bytes, read and written without any conversion.
//
// Errors (all `tolvane::Error`, messages naming the file's absolute path):
//   a file that cannot be opened for reading:  Cannot open file "<path>". <reason>
//   a file that cannot be created or replaced: Cannot create file "<path>". <reason>
//   a write that stops short (disk full):     Stream write error
//     (detailed: Cannot write file "<path>". <reason>)
// <reason> is the operating system's description of the failure, without trailing blanks,
// control characters and periods.
//
// Linux has no share modes: files are opened without locks, and other programs may read or
// write them meanwhile.

// The operating system's text for `error_number`, trimmed as the messages above want it.
std::string SystemErrorText(int error_number);

// Raises the "Cannot open file" error for `path` and the operating system's `error_number`.
[[noreturn]] void ThrowOpenError(const std::string& path, int error_number);

// Which file a path named when it was looked at: the same device and inode is the same file,
// whatever was renamed, linked or swapped in its place since.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A file opened for reading in steps, for readers that need only its beginning. Opening and
// reading fail with "Cannot open file" (a folder too, as EISDIR).
class FileReader {
  public:
    explicit FileReader(const std::string& path);
    // Opens `path` only if it is still the regular file `listed`: a link put in its place is not
    // followed and a named pipe is not waited on. Else fails with "Cannot open file "<path>". It
    // changed after it was listed".
    FileReader(const std::string& path, const FileIdentity& listed);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Appends up to `count` further bytes to `bytes`; false once the end of the file is met.
    bool ReadMore(std::string& bytes, std::size_t count);

  private:
    std::string path_;
    int fd_ = -1;
};

// How much of a file whose size the system does not know (a pipe, a device) is read before it
// is refused: /dev/zero never ends. Far beyond any list or tags file.
inline constexpr std::size_t kMaxUnsizedFileBytes = std::size_t{256} << 20;

// All bytes of the file at `path`, read into one block. Errors: "Cannot open file ...", and
// "Cannot read file "<path>". It is no regular file and gave more than 256 MiB without an end".
ByteBlock ReadFileBytes(const std::string& path);

// The file's text: its bytes up to the first NUL byte.
std::string ReadText(const std::string& path);

// The file read as a list of lines (LineList::Split's rules).
LineList ReadLines(const std::string& path);

// The file's text, which must hold no NUL byte (a script template cut at one would break the
// page). Errors: as ReadFileBytes, and "Cannot use file "<path>". It holds a NUL byte at
// offset <n>, so it is no text file".
std::string ReadTextWithoutNul(const std::string& path);

// Replaces the file at `path` with exactly the bytes `produce` appends to the sink it is given,
// passed on to the file in pieces of kWriteChunkBytes as they come (FileSink), so the whole
// text never has to be in memory. They go to a temporary file in the target's folder that has no
// name while it is written (where the file system allows; else a hidden name), is flushed to disk,
// and only then named and renamed over the target: a failed write, an error raised by
// `produce` (passed on unchanged) and a killed program all leave the former file exactly as
// it was and no temporary file behind. An existing target keeps its permission bits and
// owner; a symbolic link is followed and the file it points to replaced; a device or a pipe is
// written in place. So is an existing file that we may write in a folder that refuses us a new
// file (no rights to it: a shared web folder, say); a failed write leaves that file cut short.
//
// Where the file system has no files without a name, the temporary file is ".tolvane-" + the
// target's name, locked while it is written: a killed write leaves at most that one file, and
// the next write of the same target removes or reuses it.
void WriteStreamed(const std::string& path, const std::function<void(ByteSink&)>& produce);

// Whether writes may use files without a name (the default); set false, every write takes the
// named temporary file that file systems without them need, as tests of that path want.
void SetUnnamedFilesAllowed(bool allowed);

// Replaces the file at `path` with exactly `text`, as WriteStreamed.
void WriteText(const std::string& path, std::string_view text);

// Writes every line followed by CR LF (an empty list gives an empty file), as WriteText.
void WriteLines(const std::string& path, const LineList& lines);

// Writes `text` into a new file at `path`, which must not exist yet, without WriteText's
// temporary file and flush: for the many files of a folder that nothing names until all of them
// are written, which SyncFileSystem then puts on the disk at once. A failed write leaves the
// file cut short. Errors: "Cannot create file" (an existing file too), "Stream write error".
void WriteNewFile(const std::string& path, std::string_view text);

// Puts everything written to the file system that holds `folder` on the disk (syncfs), so that a
// file written after it names only files that are there. Errors: "Stream write error".
void SyncFileSystem(const std::string& folder);

}  // namespace tolvane
