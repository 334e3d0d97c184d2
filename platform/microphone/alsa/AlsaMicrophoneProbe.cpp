/*
 * Answers whether a microphone is recording by walking <proc>/asound for a capture substream whose
 * status file says it is running. eachEntry opens one folder and hands each entry whose name fits
 * prefix, digits and suffix to a callback, stopping as soon as the callback returns true.
 * isMicrophoneInUse nests three such walks (card, pcm…c, sub) and shares one flag through them, so
 * the first running substream ends every level. Any folder or file that cannot be opened or read
 * counts as not recording.
 */
#include "platform/microphone/alsa/AlsaMicrophoneProbe.hpp"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace vorelo {

namespace {

struct DirCloser {
    void operator()(DIR *d) const { ::closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// "prefix" followed by digits and then exactly "suffix".
bool matches(const char *name, const char *prefix, const char *suffix)
{
    // "pcm12c" with prefix "pcm" and suffix "c": the prefix fits, the digits "12" are skipped and
    // "c" remains, so it matches. "pcm0p", "card" with no digits and "PCH" do not.
    const size_t p = std::strlen(prefix);
    if (std::strncmp(name, prefix, p) != 0)
        return false;
    const char *s = name + p;
    if (*s < '0' || *s > '9')
        return false;
    while (*s >= '0' && *s <= '9')
        ++s;
    return std::strcmp(s, suffix) == 0;
}

// Dir closes the folder on every return, including the early one. Entries come in readdir's order,
// and an unopenable folder visits nothing.
template <typename F> void eachEntry(const std::string &dir, const char *prefix, const char *suffix, F &&f)
{
    Dir d(::opendir(dir.c_str()));
    if (!d)
        return;
    while (const dirent *e = ::readdir(d.get()))
        if (matches(e->d_name, prefix, suffix))
            if (f(dir + "/" + e->d_name))
                return;
}

bool isRunning(const std::string &statusPath)
{
    const int fd = ::open(statusPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only the first line matters: "state: RUNNING" is 14 bytes, and the byte after it must be a
    // newline or the end of what was read, so "state: RUNNINGX" fails. An empty file gives n == 0
    // and a failed read gives -1, both below 14, so both answer false.
    char buffer[32];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    static constexpr char running[] = "state: RUNNING";
    return n >= ssize_t(sizeof running - 1) && std::memcmp(buffer, running, sizeof running - 1) == 0
           && (n == ssize_t(sizeof running - 1) || buffer[sizeof running - 1] == '\n');
}

} // namespace

AlsaMicrophoneProbe::AlsaMicrophoneProbe(std::string procRoot) : asound_(std::move(procRoot) + "/asound") {}

bool AlsaMicrophoneProbe::isMicrophoneInUse()
{
    // Cards without capture devices have no pcm*c folders and are passed over.
    bool found = false;
    // Each level returns found, so a true from the innermost walk stops the pcm and card walks
    // too.
    eachEntry(asound_, "card", "", [&](const std::string &card) {
        eachEntry(card, "pcm", "c", [&](const std::string &pcm) {
            eachEntry(pcm, "sub", "", [&](const std::string &sub) { return found = isRunning(sub + "/status"); });
            return found;
        });
        return found;
    });
    return found;
}

} // namespace vorelo
