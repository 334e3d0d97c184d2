#include "platform/tray/sni/StatusNotifierAdaptor.hpp"

#include "platform/tray/sni/StatusNotifierItem.hpp"

namespace vorelo {

StatusNotifierAdaptor::StatusNotifierAdaptor(StatusNotifierItem *item) : QDBusAbstractAdaptor(item), item_(item)
{
    // Qt relays our signals to the bus only when asked to.
    setAutoRelaySignals(true);
}

QString StatusNotifierAdaptor::category() const
{
    return QStringLiteral("ApplicationStatus");
}

QString StatusNotifierAdaptor::id() const
{
    return item_->options().id;
}

QString StatusNotifierAdaptor::title() const
{
    return item_->options().title;
}

QString StatusNotifierAdaptor::status() const
{
    return QStringLiteral("Active");
}

QList<SniPixmap> StatusNotifierAdaptor::iconPixmap() const
{
    return item_->iconPixmaps();
}

SniToolTip StatusNotifierAdaptor::toolTip() const
{
    return item_->toolTip();
}

QDBusObjectPath StatusNotifierAdaptor::menu() const
{
    return item_->menu();
}

QString StatusNotifierAdaptor::label() const
{
    return item_->face().label;
}

void StatusNotifierAdaptor::Activate(int x, int y)
{
    item_->clickedAt(x, y);
}

void StatusNotifierAdaptor::SecondaryActivate(int, int)
{
}

void StatusNotifierAdaptor::ContextMenu(int x, int y)
{
    // The panel holds every choice: a right click opens it, as a left one does.
    item_->clickedAt(x, y);
}

void StatusNotifierAdaptor::Scroll(int, const QString &)
{
}

} // namespace vorelo
