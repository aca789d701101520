#include "analytics/QueueLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Analytics {

QueueLock::QueueLock(const std::string& queuePath) {
    std::string path = queuePath + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        _error = std::string("cannot open \"") + path + "\": " + std::strerror(errno);
        return;
    }
    // Locks belong to the open file, so a second client in this process is kept out as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        _error = errno == EWOULDBLOCK
                     ? "held by another process"
                     : std::string("cannot lock \"") + path + "\": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    _fd = fd;
}

QueueLock::~QueueLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace Analytics
