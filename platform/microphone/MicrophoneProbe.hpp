#pragma once

namespace vorelo {

// Whether any microphone is recording right now.
class MicrophoneProbe {
public:
    virtual ~MicrophoneProbe() = default;
    // False whenever the answer cannot be found: a failed probe must never hold a reminder.
    virtual bool isMicrophoneInUse() = 0;
};

} // namespace vorelo
