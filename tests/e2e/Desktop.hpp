#pragma once
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/VirtualDisplay.hpp"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

namespace vorelo::testing {

// A small desktop for the installed application: its own X server with an XEmbed tray (trayer),
// private session and system buses and a temporary home. The build is installed into a prefix of
// the desktop's own.
class Desktop {
public:
    // panelTint: the tray panel's colour as trayer takes it ("0x202020"); empty for its default.
    // edge: the screen edge the tray panel sits at ("top", "bottom").
    explicit Desktop(const std::string &panelTint = {}, const std::string &edge = "top");
    ~Desktop();

    // The installed program.
    std::filesystem::path vorelo() const { return prefix_ / "bin" / "vorelo"; }
    const std::string &display() const { return display_->name(); }
    const std::string &sessionBus() const { return session_->address(); }

    // Starts the installed vorelo in this desktop.
    std::unique_ptr<Subprocess> launch() const;

    // A value of the standard defaults suite as stored on disk now.
    std::optional<QByteArray> storedData(const char *key) const;
    // A value of the suite shared with the widget, as stored on disk now.
    std::optional<QByteArray> storedGroupData(const char *key) const;
    void storeDefaults(const QMap<QString, QByteArray> &data, bool onboarded) const;

    // Whether a viewable top-level window covers the whole screen.
    bool screenCovered() const;
    // A visible top-level window with this exact title.
    bool windowTitled(const QString &title) const;
    // Where that window is on screen, when one shows.
    std::optional<QRect> windowPlace(const QString &title) const;
    // The whole screen as a PNG under the build folder's e2e/ folder; the path written.
    std::filesystem::path screenshot(const std::string &name) const;
    // Part of the screen as it is now.
    QImage grab(const QRect &area) const;

    // An icon the tray holds: its window's place on screen and the slot the tray made for it.
    struct TrayIcon {
        QRect window;
        QRect slot;
    };
    std::optional<TrayIcon> trayIcon() const;

private:
    TempHome home_;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<PrivateBus> session_;
    std::unique_ptr<PrivateBus> system_;
    std::unique_ptr<Subprocess> tray_;
    std::filesystem::path prefix_;
};

} // namespace vorelo::testing
