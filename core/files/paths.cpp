/*
 * Wraps stat, lstat, realpath, readlink and std::filesystem into small path helpers that report
 * failure as false or an empty string, never by throwing. TrimToFolder and
 * WithoutTrailingSeparators work on the text alone and never touch the disk.
 */
#include "core/files/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace tolvane {

std::string TrimToFolder(std::string_view path) {
    // Either separator counts, so "a\b.txt" gives "a\"; the end + 1 below keeps the separator
    // itself.
    const auto end = path.find_last_of("/\\");
    if (end == std::string_view::npos) {
        return {};
    }
    return std::string(path.substr(0, end + 1));
}

std::string WithoutTrailingSeparators(std::string path) {
    // The size check keeps one "/" when the path is only separators, so "//" gives "/" rather than
    // "".
    while (path.size() > 1 && path.back() == kPathSeparator) {
        path.pop_back();
    }
    return path;
}

std::string AbsolutePath(std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // The error_code form does not throw; on failure it gives an empty path, and the input is then
    // returned as it came.
    fs::path absolute = fs::absolute(fs::path(path), ignored);
    if (absolute.empty()) {
        return std::string(path);
    }
    return absolute.lexically_normal().string();
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string RealPath(const std::string& path) {
    // With a null buffer realpath allocates its result with malloc, so the pointer is released
    // with std::free.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // A device and inode pair names one file, so two paths through different links still compare
    // equal.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string ProgramFilePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink writes no terminating NUL and cuts the name short without error; a length that
        // fills the buffer may be cut, so the buffer doubles (4096, 8192, ...) and the call is
        // made again.
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace tolvane
