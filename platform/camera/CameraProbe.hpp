#pragma once

namespace vorelo {

// Whether another process is using a camera right now.
class CameraProbe {
public:
    virtual ~CameraProbe() = default;
    // False whenever the answer cannot be found: a failed probe must never hold a reminder.
    virtual bool isCameraInUse() = 0;
};

} // namespace vorelo
