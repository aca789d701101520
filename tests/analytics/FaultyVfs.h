/*
 * Puts a thin layer between SQLite and the system's file access, so a test can make disk calls
 * fail while the files stay real. Register adds a copy of the default VFS whose Open wraps each
 * system file in a File, and SQLite then calls the static methods here, which forward to the
 * wrapped file. Reads, and writes, syncs and truncates, first look at a fault code shared by all
 * files opened this way. Registration has to come before a database is opened by this name;
 * creating a Scope does it.
 */
#pragma once
// An SQLite VFS over the system's own that fails on the test's say-so: writes (a full disk, an
// I/O error) or reads. Registered once under the name `FaultyVfs::Name`; the queue opens its
// file through it when the client is told to (Client::SetStorageVfs).

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace AnalyticsTest {

class FaultyVfs {
public:
    static constexpr const char* Name = "duskroom-faulty";

    // The code every write, sync and truncate fails with (SQLITE_OK: none fail).
    static std::atomic<int>& WriteFault() {
        // Atomic, so a test can change the code while another thread is using SQLite. It also
        // takes effect on files that are already open.
        static std::atomic<int> code{SQLITE_OK};
        return code;
    }
    static std::atomic<int>& ReadFault() {
        static std::atomic<int> code{SQLITE_OK};
        return code;
    }
    static void Register() {
        // The static's initializer runs once, even with several threads calling. Its result is
        // kept, so a failed registration is not tried again.
        static bool done = [] {
            // Static because SQLite keeps the pointer after registration. Copying the default VFS
            // keeps its other entries, such as deleting files or telling the time, so faults do
            // not touch those.
            static sqlite3_vfs vfs = *Base();
            vfs.zName = Name;
            // SQLite allocates this many bytes per file, so it must hold the wrapper and the
            // system's file behind it. If the wrapper takes 16 bytes and the system's file 120,
            // SQLite sets aside 136.
            vfs.szOsFile = static_cast<int>(sizeof(File)) + Base()->szOsFile;
            vfs.xOpen = Open;
            // The 0 keeps this from becoming the default VFS, so connections that do not ask for
            // it by name are unaffected.
            return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
        }();
        (void)done;
    }

    // Clears both faults for its lifetime's end.
    struct Scope {
        // Faults already set are left as they are; the reset happens just at the end.
        Scope() { Register(); }
        ~Scope() {
            WriteFault() = SQLITE_OK;
            ReadFault() = SQLITE_OK;
        }
    };

private:
    struct File {
        // Must stay the first member: SQLite passes a pointer to this part, and Real casts it back
        // to the whole File.
        sqlite3_file base;   // our methods
        sqlite3_file* real;  // the system VFS's file, right after this struct
    };

    static sqlite3_vfs* Base() {
        // Looked up once and kept, so the copy, the size and the opening all refer to the same
        // VFS.
        static sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        return base;
    }
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    // Closes the system's file and frees nothing, since SQLite owns the memory both structs lie
    // in.
    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        // Returns before the system is asked, so the buffer is left untouched.
        if (int code = ReadFault(); code != SQLITE_OK) return code;
        return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        // A failing write leaves the file exactly as it was; there are no partial writes.
        if (int code = WriteFault(); code != SQLITE_OK) return code;
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (int code = WriteFault(); code != SQLITE_OK) return code;
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        // Shares the write code, so a commit can also fail at the point where its data is to be
        // made durable.
        if (int code = WriteFault(); code != SQLITE_OK) return code;
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Real(f)->pMethods->xFileSize(Real(f), size);
    }
    // Locks ignore both faults, so SQLite can still release them after a failed write.
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) {
        return Real(f)->pMethods->xUnlock(Real(f), level);
    }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    // The shared-memory calls are forwarded so that write-ahead logging works; changes to that
    // memory do not pass through Write and are not failed.
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        // Version 2 includes the shared-memory methods but not the memory-mapped fetch of version
        // 3, hence the two nulls at the end. SQLite therefore gets database pages through Read,
        // where the fault applies.
        static const sqlite3_io_methods methods = {2,
                                                   Close,
                                                   Read,
                                                   Write,
                                                   Truncate,
                                                   Sync,
                                                   FileSize,
                                                   Lock,
                                                   Unlock,
                                                   CheckReservedLock,
                                                   FileControl,
                                                   SectorSize,
                                                   DeviceCharacteristics,
                                                   ShmMap,
                                                   ShmLock,
                                                   ShmBarrier,
                                                   ShmUnmap,
                                                   nullptr,
                                                   nullptr};
        auto* wrapper = reinterpret_cast<File*>(file);
        // One File past the wrapper is where the extra space asked for in Register begins.
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        // Clears the methods pointer, so the test after the open reads null if the system's open
        // left it unset.
        std::memset(wrapper->real, 0, static_cast<std::size_t>(Base()->szOsFile));
        // Opening ignores both faults: a database can be opened with a write fault set and fail at
        // its first write.
        int code = Base()->xOpen(Base(), name, wrapper->real, flags, outFlags);
        // Without methods SQLite does not close the file; with them it does.
        file->pMethods = wrapper->real->pMethods ? &methods : nullptr;
        return code;
    }
};

}  // namespace AnalyticsTest
