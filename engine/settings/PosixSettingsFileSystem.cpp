/*
 * Carries out the settings store's disk steps with POSIX calls, turning each failure into an error
 * code built from errno. To save, Settings creates a file under an unused name, writes, syncs and
 * closes it, renames it over the live file, then syncs the folder. The handle passed between those
 * steps is the raw descriptor, and nothing else is kept from call to call.
 */
#include "engine/settings/PosixSettingsFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/PersistentStorage.h"

namespace Engine {

namespace {

// The generic category lets callers compare the code with std::errc values, as Settings does to
// spot a missing file or a taken name.
std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code Check(int result) { return result == 0 ? std::error_code() : LastError(); }

std::error_code FullSync(int fd) {
#ifdef __APPLE__
    // Plain fsync there stops at the drive's cache; only this reaches the medium.
    if (::fcntl(fd, F_FULLFSYNC) == 0) return {};
#endif
    // A signal can interrupt the wait, so EINTR means try again.
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return LastError();
    }
    return {};
}

}  // namespace

// If open fails, contents keeps its old value; if a later read fails, it holds the part read so
// far.
std::error_code PosixSettingsFileSystem::ReadFile(const std::string& path, std::string& contents) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LastError();
    contents.clear();
    char buffer[16384];
    std::error_code error;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            contents.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // Taken before close, which may change errno.
            error = LastError();
            break;
        }
    }
    ::close(fd);
    return error;
}

std::error_code PosixSettingsFileSystem::CreateExclusive(const std::string& path, Handle& handle) {
    // O_EXCL makes the test for a taken name and the creation one step, so an existing file is
    // never opened or truncated.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return LastError();
    handle = fd;
    return {};
}

std::error_code PosixSettingsFileSystem::Write(Handle handle, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(handle, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        // write may accept only part: if 4 of 10 bytes go through, the loop continues with the
        // other 6.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

std::error_code PosixSettingsFileSystem::SyncFile(Handle handle) { return FullSync(handle); }

std::error_code PosixSettingsFileSystem::Close(Handle handle) {
    // Retrying close after EINTR could close a descriptor another thread just opened.
    return Check(::close(handle));
}

std::error_code PosixSettingsFileSystem::Rename(const std::string& from, const std::string& to) {
    return Check(::rename(from.c_str(), to.c_str()));
}

std::error_code PosixSettingsFileSystem::Link(const std::string& from, const std::string& to) {
    return Check(::link(from.c_str(), to.c_str()));
}

std::error_code PosixSettingsFileSystem::Remove(const std::string& path) {
    return Check(::unlink(path.c_str()));
}

std::error_code PosixSettingsFileSystem::SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError();
    std::error_code error = FullSync(fd);
    ::close(fd);
    // Some file systems cannot sync a folder and say so; their entries are as durable as they get.
    if (error == std::errc::invalid_argument || error == std::errc::not_supported) error = {};
    if (!error) PersistentStorage::Changed();
    return error;
}

std::error_code PosixSettingsFileSystem::ListDirectory(const std::string& dir,
                                                       std::vector<std::string>& names) {
    DIR* stream = ::opendir(dir.c_str());
    if (!stream) return LastError();
    names.clear();
    std::error_code error;
    for (;;) {
        // readdir returns null both at the end and on failure; only errno tells them apart, so it
        // is cleared first.
        errno = 0;
        dirent* entry = ::readdir(stream);
        if (!entry) {
            if (errno != 0) error = LastError();
            break;
        }
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(stream);
    return error;
}

bool PosixSettingsFileSystem::Exists(const std::string& path) {
    // lstat does not follow links, so a dangling symbolic link still counts as a taken name.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::time_t PosixSettingsFileSystem::Now() { return std::time(nullptr); }

}  // namespace Engine
