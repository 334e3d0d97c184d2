#pragma once
#include "platform/microphone/MicrophoneProbe.hpp"

#include <string>

namespace vorelo {

// A microphone is in use when an ALSA capture substream is RUNNING
// (<proc>/asound/cardN/pcmMc/subK/status). Sound servers record through these substreams too, so
// this also sees an application recording through PipeWire or PulseAudio.
class AlsaMicrophoneProbe : public MicrophoneProbe {
public:
    explicit AlsaMicrophoneProbe(std::string procRoot = "/proc");

    bool isMicrophoneInUse() override;

private:
    std::string asound_;
};

} // namespace vorelo
