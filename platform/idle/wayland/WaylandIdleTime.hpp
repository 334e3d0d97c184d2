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
// wakes us while the user types. One notification at a short timeout gives the exact start of an idle
// spell (the idle event's time less the timeout); input shorter than the timeout ago reads as 0,
// which the reminder rules, comparing with whole minutes, cannot tell from the truth.
class WaylandIdleTime final : public IdleTime {
public:
    enum class Protocol { none, extIdleNotify, kdeIdle };
    static constexpr int defaultNoticeMs = 5000;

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
    // The compositor's "resumed" is the notice.
    bool watchForInput(double idleSeconds, std::function<void()> input) override;

private:
    using Clock = std::chrono::steady_clock;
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
