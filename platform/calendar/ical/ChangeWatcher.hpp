#pragma once
#include <string>

namespace vorelo {

// Tells, through inotify, whether anything in a set of watched folders and files changed since the
// last question, so an unchanged calendar folder costs no file system walk at all.
class ChangeWatcher {
public:
    ChangeWatcher() = default;
    ~ChangeWatcher();
    ChangeWatcher(const ChangeWatcher &) = delete;
    ChangeWatcher &operator=(const ChangeWatcher &) = delete;

    // Forgets every watch and starts a new set.
    void restart();
    // Watches a folder's entries or a file. False when it cannot (then nothing can be trusted).
    bool watch(const std::string &path);
    // Whether anything changed since the last call (or restart); true whenever watching failed.
    bool changed();

private:
    int fd_ = -1;
    bool broken_ = true;
};

} // namespace vorelo
