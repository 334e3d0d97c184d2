#pragma once
#include "platform/idle/IdleTime.hpp"

#include <QByteArray>
#include <chrono>
#include <memory>
#include <optional>

struct ext_idle_notification_v1;
struct org_kde_kwin_idle_timeout;

namespace vorelo {

class WaylandClient;

// Idle time from the compositor's idle notifications (ext-idle-notify-v1, or KDE's org_kde_kwin_idle
// where only that is offered), on a Wayland connection of our own.
//
// The compositor tells only "idle for noticeMs" and "input again", never each key press, so nothing
// wakes us while the user types. One notification at a short timeout gives the start of an idle
// spell: the idle event's time less the timeout. Input shorter than the timeout ago reads as 0.
//
// The compositor's timer is not exact: KWin's (a coarse Qt timer) may fire up to 5 % of the timeout
// early, so the spell's start can lie up to earlyNoticeShare × noticeMs before the last input and
// the reading overstate idle time by that much (250 ms at the 5 s default). Both errors stay far
// below what the reminder rules can tell apart: they compare idle time with whole minutes.
class WaylandIdleTime final : public IdleTime {
public:
    enum class Protocol { none, extIdleNotify, kdeIdle };
    static constexpr int defaultNoticeMs = 5000;
    // How early, as a share of the timeout, a compositor's idle notice may come.
    static constexpr double earlyNoticeShare = 0.05;

    // socket: as WAYLAND_DISPLAY, empty for the environment's. only: use this protocol and no other.
    explicit WaylandIdleTime(const QByteArray &socket = {}, int noticeMs = defaultNoticeMs,
                             std::optional<Protocol> only = std::nullopt);
    ~WaylandIdleTime() override;
    WaylandIdleTime(const WaylandIdleTime &) = delete;
    WaylandIdleTime &operator=(const WaylandIdleTime &) = delete;

    bool isAvailable() const;
    Protocol protocol() const { return protocol_; }
    // 0 while the user has given input within the notice time, or when the compositor went away.
    double secondsSinceLastInput() override;
    // A reading of 0 may be short by up to the notice time.
    double readingSlack() const override;
    // The compositor's "resumed" is the notice; losing the compositor counts as input.
    bool watchForInput(double idleSeconds, std::function<void()> input) override;

private:
    using Clock = std::chrono::steady_clock;
    void lost();
    static void onIdle(void *data, ext_idle_notification_v1 *);
    static void onResumed(void *data, ext_idle_notification_v1 *);
    static void onKdeIdle(void *data, org_kde_kwin_idle_timeout *);
    static void onKdeResumed(void *data, org_kde_kwin_idle_timeout *);

    std::unique_ptr<WaylandClient> client_;
    int noticeMs_;
    Protocol protocol_ = Protocol::none;
    void *seat_ = nullptr;
    void *notifier_ = nullptr;
    void *notification_ = nullptr;
    std::optional<Clock::time_point> idleSince_;
    std::function<void()> input_;
};

} // namespace vorelo
