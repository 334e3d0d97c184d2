#include "platform/camera/v4l/V4lCameraProbe.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <memory>
#include <optional>
#include <set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorelo {

namespace {

bool allDigits(const char *s)
{
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

// A small whole file, or empty when unreadable.
std::string readSmallFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

struct DirCloser {
    void operator()(DIR *d) const { ::closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

} // namespace

V4lCameraProbe::V4lCameraProbe() : V4lCameraProbe(Roots(), ::getpid()) {}

V4lCameraProbe::V4lCameraProbe(Roots roots, pid_t ownPid) : roots_(std::move(roots)), ownPid_(ownPid) {}

bool V4lCameraProbe::isCameraInUse()
{
    // The video nodes that exist now; with none (the usual desk without a camera) /proc is not read.
    std::map<std::string, std::string> nodes; // path -> name
    {
        Dir dev(::opendir(roots_.dev.c_str()));
        if (!dev)
            return false;
        while (const dirent *e = ::readdir(dev.get()))
            if (std::strncmp(e->d_name, "video", 5) == 0 && allDigits(e->d_name + 5))
                nodes.emplace(roots_.dev + "/" + e->d_name, e->d_name);
    }
    if (nodes.empty())
        return false;
    // A camera whose device is runtime-suspended is open nowhere (opening it wakes it), so when all
    // of them sleep the costly walk through every process's descriptors is not needed.
    if (std::all_of(nodes.begin(), nodes.end(), [&](const auto &node) {
            return readSmallFile(roots_.sys + "/class/video4linux/" + node.second + "/device/power/runtime_status")
                   == "suspended\n";
        }))
        return false;

    Dir proc(::opendir(roots_.proc.c_str()));
    if (!proc)
        return false;
    const int procFd = ::dirfd(proc.get());
    const std::string prefix = roots_.dev + "/video";
    std::set<std::string> checked;
    char target[PATH_MAX];
    while (const dirent *p = ::readdir(proc.get())) {
        if (!allDigits(p->d_name) || std::strtol(p->d_name, nullptr, 10) == ownPid_)
            continue;
        // Other users' processes (and ones that just ended) cannot be opened: skipped.
        const int fdDir = ::openat(procFd, (std::string(p->d_name) + "/fd").c_str(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdDir < 0)
            continue;
        Dir fds(::fdopendir(fdDir));
        if (!fds) {
            ::close(fdDir);
            continue;
        }
        while (const dirent *f = ::readdir(fds.get())) {
            if (f->d_name[0] == '.')
                continue;
            const ssize_t n = ::readlinkat(fdDir, f->d_name, target, sizeof target - 1);
            if (n <= ssize_t(prefix.size()) || std::memcmp(target, prefix.data(), prefix.size()) != 0)
                continue;
            const std::string path(target, size_t(n));
            const auto node = nodes.find(path);
            if (node == nodes.end() || !checked.insert(path).second)
                continue;
            if (isCaptureNode(node->second, path))
                return true;
        }
    }
    return false;
}

// Asks the driver for the node's capabilities; where that cannot be done (no access, not a device)
// falls back to sysfs, where a camera's capture node is the first node (index 0) of its device and
// its metadata node the second.
bool V4lCameraProbe::isCaptureNode(const std::string &name, const std::string &path)
{
    const std::string sysDir = roots_.sys + "/class/video4linux/" + name;
    struct stat sysInfo;
    if (::stat(sysDir.c_str(), &sysInfo) != 0)
        return false;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    if (const auto it = known_.find(path);
        it != known_.end() && it->second.rdev == info.st_rdev && it->second.inode == info.st_ino)
        return it->second.capture;

    std::optional<bool> capture;
    if (S_ISCHR(info.st_mode)) {
        // Another process already holds the node open, so opening it here wakes nothing.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            v4l2_capability caps{};
            if (::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0) {
                const unsigned c = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
                capture = (c & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0
                          && (c & (V4L2_CAP_VIDEO_M2M | V4L2_CAP_VIDEO_M2M_MPLANE)) == 0;
            }
            ::close(fd);
        }
    }
    if (!capture) {
        const std::string index = readSmallFile(sysDir + "/index");
        capture = index == "0\n" || index == "0";
    }
    known_[path] = Known{info.st_rdev, info.st_ino, *capture};
    return *capture;
}

} // namespace vorelo
