#pragma once
#include "platform/files/FileCalls.hpp"

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace vorelo {

// File calls that fail where the test says, and remember what was done, in order: "open <path>",
// "read <path>", "write <path>", "fsync <path>", "rename <from> <to>", "close <path>".
class FailingFileCalls : public FileCalls {
public:
    enum class Call { open, read, write, fsync, rename };

    // Every later call of that kind on a path that contains `where` fails with `error`.
    void fail(Call call, int error, std::string where = {}) { failures_[call] = {error, std::move(where)}; }
    void heal() { failures_.clear(); }

    // The logged entries that start with `prefix`.
    std::vector<std::string> entries(const std::string &prefix) const
    {
        std::vector<std::string> out;
        for (const auto &e : log)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
        return out;
    }

    int open(const char *path, int flags, mode_t mode) override
    {
        log.push_back("open " + std::string(path));
        if (fails(Call::open, path))
            return -1;
        const int fd = FileCalls::open(path, flags, mode);
        if (fd >= 0)
            paths_[fd] = path;
        return fd;
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        log.push_back("read " + paths_[fd]);
        return fails(Call::read, paths_[fd]) ? -1 : FileCalls::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        log.push_back("write " + paths_[fd]);
        return fails(Call::write, paths_[fd]) ? -1 : FileCalls::write(fd, buffer, size);
    }
    int fsync(int fd) override
    {
        log.push_back("fsync " + paths_[fd]);
        return fails(Call::fsync, paths_[fd]) ? -1 : FileCalls::fsync(fd);
    }
    int rename(const char *from, const char *to) override
    {
        log.push_back("rename " + std::string(from) + " " + to);
        return fails(Call::rename, to) ? -1 : FileCalls::rename(from, to);
    }
    int close(int fd) override
    {
        log.push_back("close " + paths_[fd]);
        paths_.erase(fd);
        return FileCalls::close(fd);
    }

    std::vector<std::string> log;

private:
    bool fails(Call call, const std::string &path)
    {
        const auto it = failures_.find(call);
        if (it == failures_.end() || path.find(it->second.where) == std::string::npos)
            return false;
        errno = it->second.error;
        return true;
    }

    struct Failure {
        int error;
        std::string where;
    };
    std::map<Call, Failure> failures_;
    std::map<int, std::string> paths_;
};

} // namespace vorelo
