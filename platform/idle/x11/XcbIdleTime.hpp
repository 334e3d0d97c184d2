#pragma once
#include "platform/idle/IdleTime.hpp"

#include <QByteArray>

struct xcb_connection_t;

namespace vorelo {

// Idle time from the X server's MIT-SCREEN-SAVER extension, on a connection of its own.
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

private:
    xcb_connection_t *connection_ = nullptr;
    unsigned root_ = 0;
    bool available_ = false;
};

} // namespace vorelo
