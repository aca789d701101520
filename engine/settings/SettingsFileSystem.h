#pragma once
// The file-system steps the settings store takes, one virtual call each, so that tests can make
// any single step fail and check what is left on disk. Every call reports failure through its
// error code and never throws.

#include <ctime>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Engine {

class SettingsFileSystem {
public:
    using Handle = int;

    virtual ~SettingsFileSystem() = default;

    // The whole file; std::errc::no_such_file_or_directory when there is none.
    virtual std::error_code ReadFile(const std::string& path, std::string& contents) = 0;
    // Creates a new file for writing; std::errc::file_exists when the name is taken.
    virtual std::error_code CreateExclusive(const std::string& path, Handle& handle) = 0;
    // Writes all of `data` or reports why not.
    virtual std::error_code Write(Handle handle, std::string_view data) = 0;
    // Returns once the file's data is on the storage device.
    virtual std::error_code SyncFile(Handle handle) = 0;
    // Releases the handle even when it reports an error.
    virtual std::error_code Close(Handle handle) = 0;
    // Atomically replaces `to` when it exists.
    virtual std::error_code Rename(const std::string& from, const std::string& to) = 0;
    // A second name for the same file; std::errc::file_exists when `to` is taken.
    virtual std::error_code Link(const std::string& from, const std::string& to) = 0;
    virtual std::error_code Remove(const std::string& path) = 0;
    // Returns once the folder's entries (creations, renames, removals) are on the device.
    virtual std::error_code SyncDirectory(const std::string& dir) = 0;
    // Names (not paths) of the folder's entries.
    virtual std::error_code ListDirectory(const std::string& dir,
                                          std::vector<std::string>& names) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // Wall-clock time, used to date the copies of unreadable files.
    virtual std::time_t Now() = 0;
};

}  // namespace Engine
