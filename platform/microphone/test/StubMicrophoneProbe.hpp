#pragma once
#include "platform/microphone/MicrophoneProbe.hpp"

namespace vorelo {

// Answers what the test set and counts the questions.
class StubMicrophoneProbe : public MicrophoneProbe {
public:
    bool isMicrophoneInUse() override
    {
        ++calls;
        return inUse;
    }
    bool inUse = false;
    int calls = 0;
};

} // namespace vorelo
