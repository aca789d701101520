#pragma once
// An exclusive lock on a queue file, held as `<queue>.lock` for as long as the object lives. Two
// game processes on one user folder would otherwise both load the same records and send each of
// them twice; the one that does not get the lock keeps its records in memory for the run.
// The lock is the system's advisory file lock, released by the kernel when the process dies, so
// a crash never leaves a queue locked.

#include <string>

namespace Analytics {

class QueueLock {
public:
    // Tries once, without waiting. Held() says whether it was taken; `Error()` why not.
    explicit QueueLock(const std::string& queuePath);
    ~QueueLock();
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

    bool Held() const { return _fd >= 0; }
    // "held by another process" when another game has it, else the system's reason.
    const std::string& Error() const { return _error; }

private:
    int _fd = -1;
    std::string _error;
};

}  // namespace Analytics
