#include "platform/session/dpms/DpmsMonitor.hpp"

#include <QSocketNotifier>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/uio.h>
#include <xcb/dpms.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace vorelo {

namespace {
// DPMS 1.2, which this libxcb does not describe: DPMSSelectInput and its one event.
constexpr std::uint8_t selectInputRequest = 8;
constexpr std::uint32_t infoNotifyMask = 1;
constexpr std::uint16_t infoNotify = 0;
} // namespace

DpmsMonitor::DpmsMonitor(const QByteArray &displayName, int pollMs, QObject *parent) : QObject(parent)
{
    connection_ = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    const xcb_query_extension_reply_t *ext =
        xcb_connection_has_error(connection_) ? nullptr : xcb_get_extension_data(connection_, &xcb_dpms_id);
    if (!ext || !ext->present) {
        // Nothing to watch on this display: no connection kept open for nothing.
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    opcode_ = ext->major_opcode;
    read_ = [this] { return readXcb(); };
    if (selectEvents()) {
        available_ = true;
        asleep_ = read_().value_or(false);
        return;
    }
    startPolling(pollMs);
}

DpmsMonitor::DpmsMonitor(std::function<std::optional<bool>()> readAsleep, int pollMs, QObject *parent)
    : QObject(parent), read_(std::move(readAsleep))
{
    startPolling(pollMs);
}

void DpmsMonitor::startPolling(int pollMs)
{
    available_ = true;
    asleep_ = read_().value_or(false);
    connect(&timer_, &QTimer::timeout, this, &DpmsMonitor::poll);
    timer_.start(pollMs);
}

DpmsMonitor::~DpmsMonitor()
{
    events_.reset();
    if (connection_)
        xcb_disconnect(connection_);
}

bool DpmsMonitor::selectEvents()
{
    xcb_dpms_get_version_reply_t *version =
        xcb_dpms_get_version_reply(connection_, xcb_dpms_get_version(connection_, 1, 2), nullptr);
    const bool hasEvents = version
                           && (version->server_major_version > 1
                               || (version->server_major_version == 1 && version->server_minor_version >= 2));
    std::free(version);
    if (!hasEvents)
        return false;
    struct {
        std::uint8_t major = 0, minor = 0; // filled in by xcb
        std::uint16_t length = 0;
        std::uint32_t mask = infoNotifyMask;
    } request;
    static const xcb_protocol_request_t protocol = {1, &xcb_dpms_id, selectInputRequest, 1};
    iovec parts[4] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    const unsigned sequence = xcb_send_request(connection_, XCB_REQUEST_CHECKED, parts + 2, &protocol);
    xcb_generic_error_t *error = xcb_request_check(connection_, xcb_void_cookie_t{sequence});
    const bool selected = !error;
    std::free(error);
    if (!selected)
        return false;
    events_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(events_.get(), &QSocketNotifier::activated, this, &DpmsMonitor::readEvents);
    readEvents();
    return true;
}

void DpmsMonitor::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
        const auto asleep = asleepFromEvent(event, opcode_);
        std::free(event);
        if (asleep)
            setAsleep(*asleep);
    }
    // A display that went away leaves the socket readable for ever.
    if (events_ && xcb_connection_has_error(connection_))
        events_->setEnabled(false);
}

std::optional<bool> DpmsMonitor::asleepFromEvent(const void *event, std::uint8_t dpmsOpcode)
{
    // Read byte by byte: the event may come from anywhere in a buffer.
    const auto *bytes = static_cast<const std::uint8_t *>(event);
    std::uint16_t type = 0;
    std::memcpy(&type, bytes + offsetof(xcb_ge_generic_event_t, event_type), sizeof type);
    if ((bytes[0] & 0x7f) != XCB_GE_GENERIC || bytes[1] != dpmsOpcode || type != infoNotify)
        return std::nullopt;
    // After the event type: 2 bytes of padding, the time stamp, the power level and the enabled flag.
    std::uint16_t level = 0;
    std::memcpy(&level, bytes + 16, sizeof level);
    const bool enabled = bytes[18] != 0;
    // With DPMS disabled the level is meaningless: the screens stay on.
    return enabled && level != XCB_DPMS_DPMS_MODE_ON;
}

std::optional<bool> DpmsMonitor::readXcb()
{
    xcb_generic_error_t *error = nullptr;
    auto *reply = xcb_dpms_info_reply(connection_, xcb_dpms_info(connection_), &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    // With DPMS disabled the level is meaningless: the screens stay on.
    const bool asleep = reply->state && reply->power_level != XCB_DPMS_DPMS_MODE_ON;
    std::free(reply);
    return asleep;
}

void DpmsMonitor::poll()
{
    if (!available_)
        return;
    if (const auto asleep = read_())
        setAsleep(*asleep);
    // Events that came in with the reply wait in the queue, where the notifier does not see them.
    if (events_)
        readEvents();
}

void DpmsMonitor::setAsleep(bool asleep)
{
    if (asleep == asleep_)
        return;
    asleep_ = asleep;
    emit asleepChanged(asleep_);
}

} // namespace vorelo
