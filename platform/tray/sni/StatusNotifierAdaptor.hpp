/*
 * Declares the bus face of a StatusNotifierItem. Its properties read the item's options, face,
 * pixmaps, tooltip and menu path back each time a host asks, and give fixed values for what the
 * item does not use. The item emits the New* and XAyatanaNewLabel signals on this adaptor after a
 * face change, and hosts then read the properties again. Activate and ContextMenu forward to the
 * item's clickedAt; SecondaryActivate and Scroll accept the call and do nothing.
 */
#pragma once
#include "platform/tray/sni/StatusNotifierTypes.hpp"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>

namespace vorelo {

class StatusNotifierItem;

// The org.kde.StatusNotifierItem interface of our item, with the Ayatana label that panels such as
// GNOME's AppIndicator extension show beside the icon.
class StatusNotifierAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ empty)
    Q_PROPERTY(QString IconName READ empty)
    Q_PROPERTY(QList<vorelo::SniPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ empty)
    Q_PROPERTY(QList<vorelo::SniPixmap> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ empty)
    Q_PROPERTY(QList<vorelo::SniPixmap> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ empty)
    Q_PROPERTY(vorelo::SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ empty)
public:
    explicit StatusNotifierAdaptor(StatusNotifierItem *item);

    QString category() const;
    QString id() const;
    QString title() const;
    QString status() const;
    int windowId() const { return 0; }
    // One getter serves every name property left empty; noPixmaps does the same for the overlay
    // and attention images.
    QString empty() const { return {}; }
    QList<SniPixmap> iconPixmap() const;
    QList<SniPixmap> noPixmaps() const { return {}; }
    SniToolTip toolTip() const;
    // False, so a click comes to the item as Activate rather than the host treating the item as a
    // menu.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;
    QString label() const;

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString &orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);
    void XAyatanaNewLabel(const QString &label, const QString &guide);

private:
    StatusNotifierItem *item_;
};

} // namespace vorelo
