#include "app/interface/MenuBarItem.hpp"

#include "app/interface/TrayBadge.hpp"
#include "platform/badge/LauncherBadge.hpp"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace vorelo {

namespace {
// Tray hosts scale the icon to their own size; this is enough detail for the largest of them.
constexpr int iconPixels = 44;
} // namespace

MenuBarItem::MenuBarItem(ReminderModel &model, QObject *parent)
    : QObject(parent), label_(model), tray_(new QSystemTrayIcon(this))
{
    connect(&label_, &MenuBarLabel::changed, this, &MenuBarItem::apply);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Context)
            emit clicked();
    });
    apply(label_.current());
    tray_->show();
}

MenuBarItem::~MenuBarItem() = default;

void MenuBarItem::apply(const MenuBarLabel::Content &content)
{
    const QColor color = QApplication::palette().color(QPalette::WindowText);
    QImage icon = MenuBarLabel::render(content, iconPixels, color);
    if (badge_)
        if (const auto label = badge_->label())
            drawTrayBadge(icon, *label);
    tray_->setIcon(QIcon(QPixmap::fromImage(icon)));
    tray_->setToolTip(content.accessibilityLabel);
    ++renders_;
}

void MenuBarItem::setBadge(LauncherBadge *badge)
{
    badge_ = badge;
    connect(badge, &LauncherBadge::labelChanged, this, [this] { apply(label_.current()); });
    apply(label_.current());
}

bool MenuBarItem::isShownInTray() const
{
    return QSystemTrayIcon::isSystemTrayAvailable() && tray_->isVisible();
}

QRect MenuBarItem::anchor() const
{
    const QRect geometry = tray_->geometry();
    if (geometry.isValid() && !geometry.isEmpty())
        return geometry;
    return QRect(QCursor::pos() - QPoint(8, 8), QSize(16, 16));
}

} // namespace vorelo
