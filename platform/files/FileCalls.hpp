#pragma once
#include <sys/types.h>

namespace vorelo {

// The system calls through which user files are read and written whole. Everything goes through
// system() in the program; a test passes its own to make one call fail the way a full disk, a
// read-only folder or a failing drive would.
class FileCalls {
public:
    virtual ~FileCalls() = default;

    virtual int open(const char *path, int flags, mode_t mode = 0);
    virtual ssize_t read(int fd, void *buffer, size_t size);
    virtual ssize_t write(int fd, const void *buffer, size_t size);
    virtual int fsync(int fd);
    virtual int rename(const char *from, const char *to);
    virtual int close(int fd);

    static FileCalls &system();
};

} // namespace vorelo
