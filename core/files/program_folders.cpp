/*
 * Works out the program's data, preview and cache folders from the program's folder and the
 * environment, looking at the disk only through existence and access checks. DataFolderFor and
 * PreviewFolderFor prefer what lies beside the program and fall back to the installed or per-user
 * place. The cache paths come from XDG_CACHE_HOME or the home folder, each ending with a
 * separator.
 */
#include "core/files/program_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "core/files/paths.h"

namespace tolvane {
namespace {

constexpr std::string_view kInstalledDataFolder = "../share/tolvane/";
constexpr std::string_view kPreviewFolderName = "temp/";
constexpr std::string_view kProgramCacheFolderName = "tolvane/";

bool HoldsTemplates(const std::string& folder) {
    // `folder` must end with a separator, as "system" is appended to it directly.
    return FolderExists(folder + "system");
}

bool IsWritableFolder(const std::string& folder) {
    // Creating files in a folder needs both the right to write to it and the right to search it.
    return FolderExists(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string WithSeparator(std::string folder) {
    // An empty folder becomes "/", so an unknown home folder gives "/.cache/".
    if (folder.empty() || folder.back() != kPathSeparator) {
        folder += kPathSeparator;
    }
    return folder;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, and the password database is asked instead.
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string DataFolderFor(const std::string& program_folder) {
    if (HoldsTemplates(program_folder)) {
        return program_folder;
    }
    // Resolved, so that messages name /usr/share/tolvane/... rather than /usr/bin/../share/...
    const std::string installed = AbsolutePath(program_folder + std::string(kInstalledDataFolder));
    return HoldsTemplates(installed) ? installed : program_folder;
}

bool IsExportFolder(const std::string& folder) {
    const std::string trimmed = WithoutTrailingSeparators(folder);
    // "site/Tolvane Project/" is trimmed to "site/Tolvane Project"; TrimToFolder gives "site/",
    // whose length skips to "Tolvane Project".
    return trimmed.substr(TrimToFolder(trimmed).size()) == kExportFolderName;
}

std::string PreviewFolderFor(const std::string& program_folder) {
    const std::string beside = program_folder + std::string(kPreviewFolderName);
    if (IsWritableFolder(beside)) {
        return beside;
    }
    return ProgramCacheFolder() + std::string(kPreviewFolderName);
}

std::string ProgramCacheFolder() {
    return UserCacheFolder() + std::string(kProgramCacheFolderName);
}

std::string UserCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Only a value starting with "/" is taken.
    if (cache != nullptr && *cache == kPathSeparator) {
        return WithSeparator(cache);
    }
    return WithSeparator(HomeFolder()) + ".cache/";
}

}  // namespace tolvane
