#pragma once
#include "platform/tray/TrayItem.hpp"
#include "platform/tray/sni/StatusNotifierTypes.hpp"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QPoint>
#include <optional>

class QDBusServiceWatcher;

namespace vorelo {

class DBusMenu;
class StatusNotifierAdaptor;

// TrayItem as a StatusNotifierItem on the session bus, registered with the desktop's
// org.kde.StatusNotifierWatcher. The label goes into the Ayatana label property that panels show
// beside the icon; a click (or the host's context-menu request) activates the item. The menu is
// exported for hosts that show an item's own menu on a right click instead of asking for it.
class StatusNotifierItem final : public TrayItem {
    Q_OBJECT
public:
    struct Options {
        QString id;    // stable across runs: hosts remember the item's place by it
        QString title; // the application's name
        // Whether the desktop's host shows the label; if not, the icon carries the countdown.
        bool hostShowsLabels = false;
    };

    static constexpr const char *watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char *objectPath = "/StatusNotifierItem";
    static constexpr const char *menuPath = "/MenuBar";
    // The sizes offered, so that every common panel size gets an icon drawn for it.
    static constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64};

    StatusNotifierItem(QDBusConnection bus, Options options, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    // Whether hosts on this desktop (an XDG_CURRENT_DESKTOP value) show the Ayatana label.
    static bool hostShowsLabels(const QString &currentDesktop);

    void setFace(const TrayFace &face) override;
    bool isShown() const override { return registered_; }
    bool showsLabel() const override { return options_.hostShowsLabels; }
    QRect anchor() const override;
    void setMenu(const QList<TrayMenuEntry> &entries) override;

    QString serviceName() const { return serviceName_; }
    const Options &options() const { return options_; }
    const TrayFace &face() const { return face_; }
    const QList<SniPixmap> &iconPixmaps() const { return pixmaps_; }
    // As hosts read it: markup, so the face's texts are escaped.
    SniToolTip toolTip() const;
    // The exported menu's path, or "/NO_DBUSMENU" while there is none.
    QDBusObjectPath menu() const;

    // A host's Activate or ContextMenu at this point on screen (0, 0 when it does not tell).
    void clickedAt(int x, int y);

private:
    void registerWithWatcher();
    void setRegistered(bool registered);

    QDBusConnection bus_;
    Options options_;
    QString serviceName_;
    StatusNotifierAdaptor *adaptor_;
    DBusMenu *menu_;
    QDBusServiceWatcher *watcher_;
    TrayFace face_;
    QList<SniPixmap> pixmaps_;
    bool registered_ = false;
    std::optional<QPoint> lastClick_;
};

} // namespace vorelo
