/*
 * Forwards each call unchanged to the POSIX function of the same name and returns its result,
 * leaving errno as that function set it. system() hands out one shared instance, built on first
 * use.
 */
#include "platform/files/FileCalls.hpp"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vorelo {

int FileCalls::open(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t FileCalls::read(int fd, void *buffer, size_t size)
{
    return ::read(fd, buffer, size);
}

ssize_t FileCalls::write(int fd, const void *buffer, size_t size)
{
    return ::write(fd, buffer, size);
}

int FileCalls::fsync(int fd)
{
    return ::fsync(fd);
}

int FileCalls::rename(const char *from, const char *to)
{
    return ::rename(from, to);
}

int FileCalls::close(int fd)
{
    return ::close(fd);
}

FileCalls &FileCalls::system()
{
    static FileCalls calls;
    return calls;
}

} // namespace vorelo
