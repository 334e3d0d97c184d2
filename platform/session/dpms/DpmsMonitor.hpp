#pragma once
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

struct xcb_connection_t;

namespace vorelo {

// The X display's DPMS power level. X sends no event when the screens power down, so the level
// is polled on a connection of our own.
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
    // Reads the level now; announces a change.
    void poll();

signals:
    void asleepChanged(bool asleep);

private:
    std::optional<bool> readXcb();
    void startPolling(int pollMs);

    std::function<std::optional<bool>()> read_;
    xcb_connection_t *connection_ = nullptr;
    bool available_ = false;
    bool asleep_ = false;
    QTimer timer_;
};

} // namespace vorelo
