#pragma once
#include "platform/camera/CameraProbe.hpp"

namespace vorelo {

// Answers what the test set and counts the questions.
class StubCameraProbe : public CameraProbe {
public:
    bool isCameraInUse() override
    {
        ++calls;
        return inUse;
    }
    bool inUse = false;
    int calls = 0;
};

} // namespace vorelo
