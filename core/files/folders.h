#pragma once

#include <string>

namespace tolvane {

// Creating folders. Failures raise a `tolvane::Error` with FolderErrorText's words, detailed as
// "Cannot create folder "<path>". <reason>".

// Who may enter a folder made here: everyone the umask lets in, or its owner alone (the user's
// cache folder and those below it, as the cache folders' convention asks).
enum class FolderAccess { kShared, kOwnerOnly };

// Creates `folder` (one level) unless it already is a folder. A file of that name does not count:
// the creation then fails with "I/O error 183". A folder that exists keeps its rights.
void MakeFolder(const std::string& folder, FolderAccess access = FolderAccess::kShared);

// Creates `folder` (ending with a separator) and every missing folder above it.
void MakeFolderPath(const std::string& folder, FolderAccess access = FolderAccess::kShared);

// The message for a failed creation of a folder, from the operating system's errno: the
// numbered texts users have always been shown (docs/kept-on-purpose.md).
std::string FolderErrorText(int error_number);

// An advisory lock (flock) on a folder, held while the object lives, so that the builds into one
// folder (from any number of programs) take turns and each leaves a whole set of files. Waits
// while another holds it. A folder that cannot be opened or locked (no right to read it, a file
// system without locks) is written without it: the lock only orders writers.
class FolderLock {
  public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace tolvane
