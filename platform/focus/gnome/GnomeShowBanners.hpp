#pragma once
#include "platform/focus/DoNotDisturb.hpp"

#include <QByteArray>

class QProcess;

namespace vorelo {

// Do-Not-Disturb from GNOME's notification banners setting: on while
// org.gnome.desktop.notifications show-banners is false. Read and followed through the gsettings
// tool; none when the tool or the key is missing.
class GnomeShowBanners final : public DoNotDisturb {
    Q_OBJECT
public:
    explicit GnomeShowBanners(QObject *parent = nullptr);
    ~GnomeShowBanners() override;

    std::optional<bool> state() const override { return state_; }

    // Whether the session is a GNOME one, where the setting means Do-Not-Disturb.
    static bool isGnomeSession();

private:
    void onMonitorOutput();
    void setShowBanners(const QByteArray &value);
    void setState(std::optional<bool> state);

    QProcess *monitor_ = nullptr;
    QProcess *get_ = nullptr;
    QByteArray buffer_;
    bool monitored_ = false; // a change seen by the monitor wins over the first read
    std::optional<bool> state_;
};

} // namespace vorelo
