#pragma once
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct xcb_connection_t;
class QSocketNotifier;

namespace vorelo {

// The X display's DPMS power level, on a connection of our own. A server with DPMS 1.2 tells each
// change (DPMSInfoNotify), so nothing is asked while the level stays; an older one sends no event
// when the screens power down, and its level is polled.
class DpmsMonitor : public QObject {
    Q_OBJECT
public:
    // displayName: as DISPLAY; empty for the DISPLAY of the environment.
    explicit DpmsMonitor(const QByteArray &displayName = {}, int pollMs = 2000, QObject *parent = nullptr);
    // Polls levels from readAsleep (none: no answer) instead of a display.
    DpmsMonitor(std::function<std::optional<bool>()> readAsleep, int pollMs, QObject *parent = nullptr);
    ~DpmsMonitor() override;

    // Whether the display answered and offers DPMS.
    bool isAvailable() const { return available_; }
    // Whether changes come as events rather than from polls.
    bool followsEvents() const { return events_ != nullptr; }
    // Reads the level now; announces a change.
    void poll();

    // Whether the screens sleep, from an X event that is a DPMSInfoNotify of the extension with
    // this major opcode; none for any other event.
    static std::optional<bool> asleepFromEvent(const void *event, std::uint8_t dpmsOpcode);

signals:
    void asleepChanged(bool asleep);

private:
    std::optional<bool> readXcb();
    bool selectEvents();
    void readEvents();
    void setAsleep(bool asleep);
    void startPolling(int pollMs);

    std::function<std::optional<bool>()> read_;
    xcb_connection_t *connection_ = nullptr;
    std::uint8_t opcode_ = 0;
    bool available_ = false;
    bool asleep_ = false;
    QTimer timer_;
    std::unique_ptr<QSocketNotifier> events_;
};

} // namespace vorelo
