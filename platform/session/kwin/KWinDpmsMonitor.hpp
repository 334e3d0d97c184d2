#pragma once
#include <QByteArray>
#include <QObject>
#include <memory>
#include <vector>

namespace vorelo {

class WaylandClient;

// KDE Plasma's display power management as KWin tells it to Wayland clients (org_kde_kwin_dpms, one
// per output, on a connection of our own): the screens sleep when every output that supports power
// management is in standby, suspend or off.
class KWinDpmsMonitor : public QObject {
    Q_OBJECT
public:
    // socket: as WAYLAND_DISPLAY, empty for the environment's.
    explicit KWinDpmsMonitor(const QByteArray &socket = {}, QObject *parent = nullptr);
    ~KWinDpmsMonitor() override;

    bool isAvailable() const;

    struct Output;

signals:
    void asleepChanged(bool asleep);

private slots:
    // After an output's state is complete; queued, so no signal leaves a compositor callback.
    void update();

private:
    std::unique_ptr<WaylandClient> client_;
    void *manager_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    bool asleep_ = false;
};

} // namespace vorelo
