#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace vorelo {

// What a tray asks of the icon drawing: an image for one slot.
struct TrayIconRequest {
    QSize size;                  // the slot, in device-independent pixels
    qreal devicePixelRatio = 1;  // the image is size × devicePixelRatio pixels
    bool labelBeside = false;    // the host shows the label next to the icon
    // The colour the panel wants its icons in, when the host tells it or its background is known;
    // otherwise the icon must stand out on light and dark panels alike.
    std::optional<QColor> foreground;
};

// Everything the item shows. The icon is drawn on demand, as often as the host needs sizes.
struct TrayFace {
    std::function<QImage(const TrayIconRequest &)> icon;
    QString label;        // short text beside the icon; empty for none
    QString toolTipTitle; // the accessibility label
    QString toolTipText;  // the full text the icon may only hint at
};

// One choice of the item's own menu.
struct TrayMenuEntry {
    QString title;
    std::function<void()> triggered;
};

// The application's item in the desktop's tray or panel.
class TrayItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayItem() override = default;

    // Replaces what the item shows; the icon is drawn again.
    virtual void setFace(const TrayFace &face) = 0;
    // Whether a host shows the item now.
    virtual bool isShown() const = 0;
    // Whether the host shows the label beside the icon (if not, the icon has to carry it).
    virtual bool showsLabel() const = 0;
    // Where the item is on screen, or where it was last clicked; empty when neither is known.
    virtual QRect anchor() const = 0;
    // The menu for hosts that show only a menu of the item's own on a right click. Elsewhere a right
    // click activates the item like a left one, and the menu is not used.
    virtual void setMenu(const QList<TrayMenuEntry> &entries) { Q_UNUSED(entries); }

signals:
    // A click on the item, or a right click where the host leaves it to the item.
    void activated();
    // isShown() or showsLabel() changed: the face may want to be drawn differently.
    void hostChanged();
};

} // namespace vorelo
