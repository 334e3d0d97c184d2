#pragma once
#include "platform/idle/IdleTime.hpp"

#include <QByteArray>
#include <cstdint>
#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace vorelo {

// Idle time from the X server's MIT-SCREEN-SAVER extension, on a connection of its own. The end of
// an idle spell comes as an alarm on the SYNC extension's IDLETIME counter, so a user who is away
// costs no requests but those of a reading now and then.
class XcbIdleTime final : public IdleTime {
public:
    // displayName: as DISPLAY; empty for the DISPLAY of the environment.
    explicit XcbIdleTime(const QByteArray &displayName = {});
    ~XcbIdleTime() override;
    XcbIdleTime(const XcbIdleTime &) = delete;
    XcbIdleTime &operator=(const XcbIdleTime &) = delete;

    // Whether the display answered and offers the extension.
    bool isAvailable() const { return available_; }
    double secondsSinceLastInput() override;
    // Needs SYNC with an IDLETIME counter; false without, or when the server refuses the alarm. An
    // alarm that fails or goes away later, or a display that goes away, counts as input.
    bool watchForInput(double idleSeconds, std::function<void()> input) override;

private:
    void findIdleCounter();
    void readEvents();

    xcb_connection_t *connection_ = nullptr;
    unsigned root_ = 0;
    bool available_ = false;
    std::uint32_t idleCounter_ = 0;
    std::uint8_t alarmEvent_ = 0;
    std::uint32_t alarm_ = 0;
    unsigned changeRequest_ = 0; // the sequence number of the last change to the alarm
    std::function<void()> input_;
    std::unique_ptr<QSocketNotifier> events_;
};

} // namespace vorelo
