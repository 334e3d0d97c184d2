#pragma once
#include "platform/tray/TrayItem.hpp"

#include <QDBusConnection>
#include <memory>

namespace vorelo {

// The tray item this desktop can show: a StatusNotifierItem while a StatusNotifierWatcher runs on
// the session bus (its label shows beside the icon where the host draws labels), an XEmbed tray
// icon otherwise. It follows the watcher as it comes and goes, keeping the face and the menu.
class SystemTrayItem final : public TrayItem {
    Q_OBJECT
public:
    struct Options {
        QString id;
        QString title;
        QString currentDesktop; // XDG_CURRENT_DESKTOP
    };

    SystemTrayItem(QDBusConnection bus, Options options, QObject *parent = nullptr);
    ~SystemTrayItem() override;

    void setFace(const TrayFace &face) override;
    bool isShown() const override { return backend_->isShown(); }
    bool showsLabel() const override { return backend_->showsLabel(); }
    QRect anchor() const override { return backend_->anchor(); }
    void setMenu(const QList<TrayMenuEntry> &entries) override;

    // The backend in use now.
    TrayItem &backend() const { return *backend_; }

private:
    void choose(bool watcherRuns);

    QDBusConnection bus_;
    Options options_;
    std::unique_ptr<TrayItem> backend_;
    bool notifierItem_ = false;
    TrayFace face_;
    QList<TrayMenuEntry> menu_;
};

} // namespace vorelo
