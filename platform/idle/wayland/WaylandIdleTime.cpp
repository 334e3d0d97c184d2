/*
 * Turns the compositor's idle and resumed events into a time point where the current idle spell
 * began. The constructor binds a seat and then one idle notification set to noticeMs, trying
 * ext-idle-notify-v1 first and org_kde_kwin_idle second, and ends with a roundtrip. Both readers
 * dispatch queued events first, so onIdle and onResumed have updated idleSince_ before it is read.
 * onResumed clears the spell and runs a pending watch once, and a lost connection takes the same
 * path through lost(). The destructor frees whichever protocol's objects protocol_ records.
 */
#include "platform/idle/wayland/WaylandIdleTime.hpp"
#include "platform/wayland/WaylandClient.hpp"

#include <ext-idle-notify-v1-client-protocol.h>
#include <idle-client-protocol.h>
#include <utility>
#include <wayland-client.h>

namespace vorelo {

WaylandIdleTime::WaylandIdleTime(const QByteArray &socket, int noticeMs, std::optional<Protocol> only)
    : client_(std::make_unique<WaylandClient>(socket)), noticeMs_(noticeMs)
{
    // Without a connection, protocol_ stays none, so isAvailable is false and every reading is 0.
    if (!client_->isConnected())
        return;
    // A compositor that goes away (a restart, which a Plasma session survives) sends no "resumed".
    QObject::connect(client_.get(), &WaylandClient::disconnected, client_.get(), [this] { lost(); });
    auto *seat = static_cast<wl_seat *>(client_->bind("wl_seat", &wl_seat_interface, 1));
    if (!seat)
        return;
    seat_ = seat;
    // With no protocol given, both qualify; the second is then bound only when the first is not
    // offered.
    const auto wants = [&](Protocol p) { return !only || *only == p; };
    if (wants(Protocol::extIdleNotify)) {
        if (auto *notifier = static_cast<ext_idle_notifier_v1 *>(
                client_->bind(ext_idle_notifier_v1_interface.name, &ext_idle_notifier_v1_interface, 1))) {
            // Static, because the listener must stay valid for as long as the notification lives,
            // well past this constructor.
            static const ext_idle_notification_v1_listener listener = {.idled = &WaylandIdleTime::onIdle,
                                                                       .resumed = &WaylandIdleTime::onResumed};
            auto *n = ext_idle_notifier_v1_get_idle_notification(notifier, uint32_t(noticeMs_), seat);
            ext_idle_notification_v1_add_listener(n, &listener, this);
            notifier_ = notifier;
            notification_ = n;
            protocol_ = Protocol::extIdleNotify;
        }
    }
    if (protocol_ == Protocol::none && wants(Protocol::kdeIdle)) {
        if (auto *idle = static_cast<org_kde_kwin_idle *>(
                client_->bind(org_kde_kwin_idle_interface.name, &org_kde_kwin_idle_interface, 1))) {
            static const org_kde_kwin_idle_timeout_listener listener = {.idle = &WaylandIdleTime::onKdeIdle,
                                                                        .resumed = &WaylandIdleTime::onKdeResumed};
            auto *t = org_kde_kwin_idle_get_idle_timeout(idle, seat, uint32_t(noticeMs_));
            org_kde_kwin_idle_timeout_add_listener(t, &listener, this);
            notifier_ = idle;
            notification_ = t;
            protocol_ = Protocol::kdeIdle;
        }
    }
    // Sends the binds and requests and waits until the compositor has handled them.
    client_->roundtrip();
}

WaylandIdleTime::~WaylandIdleTime()
{
    // notifier_ and notification_ are untyped, so protocol_ picks the destroy calls that match the
    // objects they hold.
    switch (protocol_) {
    case Protocol::extIdleNotify:
        ext_idle_notification_v1_destroy(static_cast<ext_idle_notification_v1 *>(notification_));
        ext_idle_notifier_v1_destroy(static_cast<ext_idle_notifier_v1 *>(notifier_));
        break;
    case Protocol::kdeIdle:
        org_kde_kwin_idle_timeout_release(static_cast<org_kde_kwin_idle_timeout *>(notification_));
        org_kde_kwin_idle_destroy(static_cast<org_kde_kwin_idle *>(notifier_));
        break;
    case Protocol::none:
        break;
    }
    if (seat_)
        wl_seat_destroy(static_cast<wl_seat *>(seat_));
}

bool WaylandIdleTime::isAvailable() const
{
    return protocol_ != Protocol::none && client_->isConnected();
}

double WaylandIdleTime::secondsSinceLastInput()
{
    client_->dispatch();
    // No idle notice means there was input within the last noticeMs: with 1000 ms, input 0.4 s ago
    // reads 0, not 0.4.
    if (!idleSince_ || !client_->isConnected())
        return 0;
    return std::chrono::duration<double>(Clock::now() - *idleSince_).count();
}

// Before the first notice a reading of 0 may hide up to noticeMs of idle time, so 1000 ms gives
// 1.0 s; once a spell has started the reading already counts from its back-dated start.
double WaylandIdleTime::readingSlack() const
{
    return idleSince_ ? 0 : noticeMs_ / 1000.0;
}

// idleSeconds is the caller's earlier reading. If it was above 0 and no spell is open after
// dispatching, a resume came in between, and the callback runs at once. A reading of 0 waits,
// because the next resume follows only a further idle notice.
bool WaylandIdleTime::watchForInput(double idleSeconds, std::function<void()> input)
{
    client_->dispatch();
    if (!isAvailable())
        return false;
    input_ = std::move(input);
    // Input came between the reading and now.
    if (!idleSince_ && idleSeconds > 0)
        std::exchange(input_, nullptr)();
    return true;
}

// Clears the spell so readings drop to 0. std::exchange empties input_ before the call, so a
// callback that sets a new watch does not have it wiped.
void WaylandIdleTime::lost()
{
    idleSince_.reset();
    if (input_)
        std::exchange(input_, nullptr)();
}

// The notice comes noticeMs after the last input, so the spell is back-dated: a notice at 10.0 s
// with 1000 ms gives a start of 9.0 s.
void WaylandIdleTime::onIdle(void *data, ext_idle_notification_v1 *)
{
    auto *self = static_cast<WaylandIdleTime *>(data);
    // A notice that came early puts this a little before the input: see earlyNoticeShare.
    self->idleSince_ = Clock::now() - std::chrono::milliseconds(self->noticeMs_);
}

void WaylandIdleTime::onResumed(void *data, ext_idle_notification_v1 *)
{
    auto *self = static_cast<WaylandIdleTime *>(data);
    self->idleSince_.reset();
    if (self->input_)
        std::exchange(self->input_, nullptr)();
}

// org_kde_kwin_idle's events mean the same, so they forward to the ext handlers, which ignore the
// object argument.
void WaylandIdleTime::onKdeIdle(void *data, org_kde_kwin_idle_timeout *)
{
    onIdle(data, nullptr);
}

void WaylandIdleTime::onKdeResumed(void *data, org_kde_kwin_idle_timeout *)
{
    onResumed(data, nullptr);
}

} // namespace vorelo
