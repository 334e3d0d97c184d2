/*
 * Wraps one non-blocking inotify descriptor: restart opens a fresh one and drops all watches,
 * watch adds paths, and changed drains the queued events. Any failure sets broken_, and from then
 * on every changed() call reports a change, so callers rescan, until a restart succeeds.
 */
#include "platform/calendar/ical/ChangeWatcher.hpp"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace vorelo {

namespace {
constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
                             | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
}

ChangeWatcher::~ChangeWatcher()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ChangeWatcher::restart()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    broken_ = fd_ < 0;
}

bool ChangeWatcher::watch(const std::string &path)
{
    if (broken_)
        return false;
    if (::inotify_add_watch(fd_, path.c_str(), kEvents) < 0)
        broken_ = true;
    return !broken_;
}

bool ChangeWatcher::changed()
{
    if (broken_)
        return true;
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    // Reads until the queue is empty (EAGAIN), so one call consumes every pending event; EINTR
    // retries, and any other error marks the watcher broken.
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            broken_ = true;
        return any || broken_;
    }
}

} // namespace vorelo
