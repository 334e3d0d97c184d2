#include "platform/idle/x11/XcbIdleTime.hpp"

#include <QSocketNotifier>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <xcb/screensaver.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

namespace vorelo {

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_sync_int64_t syncValue(std::int64_t v)
{
    return xcb_sync_int64_t{std::int32_t(v >> 32), std::uint32_t(v & 0xffffffff)};
}

} // namespace

XcbIdleTime::XcbIdleTime(const QByteArray &displayName)
{
    int screenNumber = 0;
    connection_ = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(connection_, &xcb_screensaver_id);
    if (!ext || !ext->present)
        return;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return;
    root_ = it.data->root;
    available_ = true;
    findIdleCounter();
}

XcbIdleTime::~XcbIdleTime()
{
    if (connection_)
        xcb_disconnect(connection_);
}

void XcbIdleTime::findIdleCounter()
{
    const xcb_query_extension_reply_t *sync = xcb_get_extension_data(connection_, &xcb_sync_id);
    if (!sync || !sync->present)
        return;
    Reply<xcb_sync_initialize_reply_t> version(
        xcb_sync_initialize_reply(connection_, xcb_sync_initialize(connection_, 3, 1), nullptr));
    if (!version)
        return;
    Reply<xcb_sync_list_system_counters_reply_t> counters(
        xcb_sync_list_system_counters_reply(connection_, xcb_sync_list_system_counters(connection_), nullptr));
    if (!counters)
        return;
    // Read by hand: this libxcb places each counter's name two bytes off. An entry is the counter,
    // its 64-bit resolution, the name's length and the name, padded to four bytes.
    const auto *entry = reinterpret_cast<const std::uint8_t *>(
        xcb_sync_list_system_counters_counters_iterator(counters.get()).data);
    const auto *end = reinterpret_cast<const std::uint8_t *>(counters.get()) + 32 + std::size_t(counters->length) * 4;
    for (std::uint32_t i = 0; i < counters->counters_len && entry + 14 <= end; ++i) {
        std::uint32_t counter = 0;
        std::uint16_t length = 0;
        std::memcpy(&counter, entry, sizeof counter);
        std::memcpy(&length, entry + 12, sizeof length);
        if (entry + 14 + length > end)
            break;
        if (length == 8 && std::memcmp(entry + 14, "IDLETIME", 8) == 0) {
            idleCounter_ = counter;
            break;
        }
        entry += (14 + length + 3) & ~3u;
    }
    if (!idleCounter_)
        return;
    alarmEvent_ = std::uint8_t(sync->first_event + XCB_SYNC_ALARM_NOTIFY);
    events_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(events_.get(), &QSocketNotifier::activated, events_.get(), [this] { readEvents(); });
}

double XcbIdleTime::secondsSinceLastInput()
{
    if (!available_)
        return 0;
    auto cookie = xcb_screensaver_query_info(connection_, root_);
    xcb_generic_error_t *error = nullptr;
    xcb_screensaver_query_info_reply_t *reply = xcb_screensaver_query_info_reply(connection_, cookie, &error);
    std::free(error);
    // An alarm that arrived with the reply waits in the queue, where the notifier does not see it.
    readEvents();
    if (!reply)
        return 0;
    const double seconds = reply->ms_since_user_input / 1000.0;
    std::free(reply);
    return seconds;
}

bool XcbIdleTime::watchForInput(double idleSeconds, std::function<void()> input)
{
    if (!idleCounter_ || xcb_connection_has_error(connection_))
        return false;
    // IDLETIME only falls on input; "at most one millisecond below the reading" holds from the next
    // input on, and holds at once when one came after the reading.
    const std::int64_t below = std::max<std::int64_t>(0, std::llround(std::floor(idleSeconds * 1000)) - 1);
    const std::uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE | XCB_SYNC_CA_TEST_TYPE
                               | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
    const xcb_sync_int64_t value = syncValue(below);
    const xcb_sync_int64_t delta = syncValue(0);
    // The value list in mask order; 64-bit values go as their high then low word.
    const std::uint32_t values[] = {idleCounter_,
                                    XCB_SYNC_VALUETYPE_ABSOLUTE,
                                    std::uint32_t(value.hi),
                                    value.lo,
                                    XCB_SYNC_TESTTYPE_NEGATIVE_COMPARISON,
                                    std::uint32_t(delta.hi),
                                    delta.lo,
                                    1};
    if (alarm_) {
        // A failure comes as an error event: see readEvents.
        changeRequest_ = xcb_sync_change_alarm(connection_, alarm_, mask, values).sequence;
        xcb_flush(connection_);
    } else {
        alarm_ = xcb_generate_id(connection_);
        Reply<xcb_generic_error_t> error(
            xcb_request_check(connection_, xcb_sync_create_alarm_checked(connection_, alarm_, mask, values)));
        if (error || xcb_connection_has_error(connection_)) {
            alarm_ = 0;
            return false;
        }
    }
    input_ = std::move(input);
    // What came in while waiting for the server's answer waits in the queue, where the notifier does
    // not see it.
    readEvents();
    return true;
}

void XcbIdleTime::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
        bool input = false;
        if (event->response_type == 0) {
            // The alarm could not be changed (another client destroyed it): the watch is lost, and
            // the next one starts from a fresh alarm.
            if (alarm_ && reinterpret_cast<xcb_generic_error_t *>(event)->full_sequence == changeRequest_) {
                alarm_ = 0;
                input = true;
            }
        } else if ((event->response_type & 0x7f) == alarmEvent_ && alarmEvent_) {
            const auto *notify = reinterpret_cast<xcb_sync_alarm_notify_event_t *>(event);
            if (notify->alarm == alarm_ && alarm_) {
                // A comparison alarm with no delta goes inactive once it has fired: one notice per
                // watch. One destroyed (by another client) will never fire.
                if (notify->state == XCB_SYNC_ALARMSTATE_DESTROYED)
                    alarm_ = 0;
                input = true;
            }
        }
        std::free(event);
        if (input && input_)
            std::exchange(input_, nullptr)();
    }
    // A display that went away leaves the socket readable for ever, and the watch with it.
    if (events_ && xcb_connection_has_error(connection_)) {
        events_->setEnabled(false);
        if (input_)
            std::exchange(input_, nullptr)();
    }
}

} // namespace vorelo
