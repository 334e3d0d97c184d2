#pragma once
#include "platform/windows/WindowSystem.hpp"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <memory>

namespace vorelo {

class KWinScript;

// The frontmost application and its windows on KDE Plasma, told by a script that runs inside KWin
// and calls us back over the session bus whenever the active window, its geometry, full-screen or
// minimized state, or the workspace changes. Sizes are in KWin's own (logical) units, and so are
// the screen sizes it reports. Calls that do not come from KWin are ignored.
class KWinWindowSystem final : public QObject, public WindowSystem, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.vorelo.KWinWindows")
public:
    explicit KWinWindowSystem(QDBusConnection sessionBus);
    ~KWinWindowSystem() override;

    // KWin runs our script.
    bool isAvailable() const;
    // Whether KWin has reported since the start.
    bool hasReport() const { return reported_; }

    std::optional<FrontmostApplication> frontmostApplication() override { return front_; }
    std::vector<WindowInfo> onScreenWindows() override { return windows_; }
    std::optional<std::vector<QSizeF>> screenSizes() override;

    // Reads one report as the script sends it (JSON); a malformed one changes nothing.
    bool apply(const QString &json);

public slots:
    Q_SCRIPTABLE void Update(const QString &json);

signals:
    void updated();

private:
    QDBusConnection bus_;
    QString path_;
    std::unique_ptr<KWinScript> script_;
    bool reported_ = false;
    std::optional<FrontmostApplication> front_;
    std::vector<WindowInfo> windows_;
    std::vector<QSizeF> screens_;
};

} // namespace vorelo
