#pragma once
#include "platform/camera/CameraProbe.hpp"

#include <map>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace vorelo {

// A camera is in use when some other process holds a V4L2 capture node (/dev/videoN) open. The
// holders are found through /proc/<pid>/fd; the roots can be moved for tests.
class V4lCameraProbe : public CameraProbe {
public:
    struct Roots {
        std::string proc = "/proc";
        std::string dev = "/dev";
        std::string sys = "/sys";
    };

    V4lCameraProbe();
    V4lCameraProbe(Roots roots, pid_t ownPid);

    bool isCameraInUse() override;

private:
    bool isCaptureNode(const std::string &name, const std::string &path);

    Roots roots_;
    pid_t ownPid_;
    // Capture or not, per node path, remembered while the node stays the same device.
    struct Known {
        dev_t rdev;
        ino_t inode;
        bool capture;
    };
    std::map<std::string, Known> known_;
};

} // namespace vorelo
