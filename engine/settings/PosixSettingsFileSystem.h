/*
 * Gives Settings its disk access when it is constructed from a path alone. The class declares no
 * fields, so the caller must keep the handle from CreateExclusive and hand it to Write, SyncFile
 * and finally Close.
 */
#pragma once
// The real file system, through POSIX calls.

#include "engine/settings/SettingsFileSystem.h"

namespace Engine {

class PosixSettingsFileSystem : public SettingsFileSystem {
public:
    std::error_code ReadFile(const std::string& path, std::string& contents) override;
    // Sets the handle only on success; on failure there is nothing to close.
    std::error_code CreateExclusive(const std::string& path, Handle& handle) override;
    std::error_code Write(Handle handle, std::string_view data) override;
    std::error_code SyncFile(Handle handle) override;
    std::error_code Close(Handle handle) override;
    std::error_code Rename(const std::string& from, const std::string& to) override;
    std::error_code Link(const std::string& from, const std::string& to) override;
    std::error_code Remove(const std::string& path) override;
    std::error_code SyncDirectory(const std::string& dir) override;
    std::error_code ListDirectory(const std::string& dir, std::vector<std::string>& names) override;
    bool Exists(const std::string& path) override;
    std::time_t Now() override;
};

}  // namespace Engine
