/*
 * File operations overridden here first pass through Fails, which logs the call and decides its
 * fate; the override then returns `error` or forwards to the POSIX base class. Write and Close
 * still do real work when they fail. Handles carry no path, so CreateExclusive notes each one in
 * `_open`, the handle calls look it up there, and Close drops it. Tests may change the public
 * switches between calls, even while a store is using the object.
 */
#pragma once
// The real file system with a record of every call, any one of which can be made to fail.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/settings/PosixSettingsFileSystem.h"

namespace SettingsTest {

// With no switch set nothing fails, and a fresh instance differs from its base only by keeping the
// record.
class FaultyFileSystem : public Engine::PosixSettingsFileSystem {
public:
    enum class Op {
        Read,
        Create,
        Write,
        SyncFile,
        Close,
        Rename,
        Link,
        Remove,
        SyncDirectory,
        List
    };

    struct Call {
        Op op;
        std::string path;    // the file or folder; for Close, Write and SyncFile the created file
        std::string target;  // for Rename and Link
    };

    // In the order made, failed calls included. Indices run over the object's whole life, so calls
    // made during setup count towards failCall.
    std::vector<Call> calls;
    // The call with this index in `calls` fails.
    std::optional<size_t> failCall;
    // Every call of these kinds fails.
    std::set<Op> failAlways;
    // Every call this picks fails.
    std::function<bool(const Call&)> failWhen;
    // Shared by every switch; a test whose subject reacts to a particular code sets it first.
    std::error_code error = std::make_error_code(std::errc::io_error);
    // When set, Now returns this instead of the real time, which makes names built from the clock
    // predictable.
    std::optional<std::time_t> now;

    static const char* Name(Op op) {
        switch (op) {
            case Op::Read:
                return "read";
            case Op::Create:
                return "create";
            case Op::Write:
                return "write";
            case Op::SyncFile:
                return "sync file";
            case Op::Close:
                return "close";
            case Op::Rename:
                return "rename";
            case Op::Link:
                return "link";
            case Op::Remove:
                return "remove";
            case Op::SyncDirectory:
                return "sync folder";
            case Op::List:
                return "list";
        }
        return "?";
    }

    std::error_code ReadFile(const std::string& path, std::string& contents) override {
        // A failed call stops here: `contents` stays as the caller left it and the disk is not
        // touched.
        if (Fails({Op::Read, path, {}})) return error;
        return PosixSettingsFileSystem::ReadFile(path, contents);
    }
    std::error_code CreateExclusive(const std::string& path, Handle& handle) override {
        if (Fails({Op::Create, path, {}})) return error;
        std::error_code result = PosixSettingsFileSystem::CreateExclusive(path, handle);
        // Only a successful create gives a handle to remember.
        if (!result) _open.push_back({handle, path});
        return result;
    }
    std::error_code Write(Handle handle, std::string_view data) override {
        // The first half, rounded down, really lands on disk: of 9 bytes, 4 are written before the
        // error is returned.
        if (Fails({Op::Write, PathOf(handle), {}})) {
            // A full disk typically takes part of the data first.
            (void)PosixSettingsFileSystem::Write(handle, data.substr(0, data.size() / 2));
            return error;
        }
        return PosixSettingsFileSystem::Write(handle, data);
    }
    std::error_code SyncFile(Handle handle) override {
        if (Fails({Op::SyncFile, PathOf(handle), {}})) return error;
        return PosixSettingsFileSystem::SyncFile(handle);
    }
    std::error_code Close(Handle handle) override {
        // Must come before the erase below, since PathOf needs the entry to name the file.
        bool fails = Fails({Op::Close, PathOf(handle), {}});
        // The system may give the same descriptor number to the next file, and a stale entry would
        // then name the wrong path.
        std::erase_if(_open, [&](const auto& entry) { return entry.first == handle; });
        // The descriptor is released either way, as close(2) does.
        std::error_code result = PosixSettingsFileSystem::Close(handle);
        return fails ? error : result;
    }
    std::error_code Rename(const std::string& from, const std::string& to) override {
        if (Fails({Op::Rename, from, to})) return error;
        return PosixSettingsFileSystem::Rename(from, to);
    }
    std::error_code Link(const std::string& from, const std::string& to) override {
        if (Fails({Op::Link, from, to})) return error;
        return PosixSettingsFileSystem::Link(from, to);
    }
    std::error_code Remove(const std::string& path) override {
        if (Fails({Op::Remove, path, {}})) return error;
        return PosixSettingsFileSystem::Remove(path);
    }
    std::error_code SyncDirectory(const std::string& dir) override {
        if (Fails({Op::SyncDirectory, dir, {}})) return error;
        return PosixSettingsFileSystem::SyncDirectory(dir);
    }
    std::error_code ListDirectory(const std::string& dir,
                                  std::vector<std::string>& names) override {
        if (Fails({Op::List, dir, {}})) return error;
        return PosixSettingsFileSystem::ListDirectory(dir, names);
    }
    // Not recorded, so reading the clock does not shift the indices in `calls`.
    std::time_t Now() override { return now ? *now : PosixSettingsFileSystem::Now(); }

private:
    // The call is logged before the decision, so its own index is size - 1: failCall = 2 fails the
    // third call. One matching switch is enough, and failWhen is asked last.
    bool Fails(Call call) {
        calls.push_back(std::move(call));
        // Refers into `calls`, so failWhen must not make file calls on this object: growing the
        // vector could move the record it is reading.
        const Call& made = calls.back();
        return (failCall && *failCall == calls.size() - 1) || failAlways.count(made.op) > 0 ||
               (failWhen && failWhen(made));
    }
    // Empty for a handle that CreateExclusive did not give out or that is already closed.
    std::string PathOf(Handle handle) const {
        for (const auto& [open, path] : _open)
            if (open == handle) return path;
        return {};
    }

    std::vector<std::pair<Handle, std::string>> _open;
};

}  // namespace SettingsTest
