#pragma once
#include "platform/tray/TrayItem.hpp"

#include <QIconEngine>
#include <QtGui/qwindowdefs.h>
#include <functional>
#include <memory>

namespace vorelo {

// An icon that is drawn for the exact rectangle it is painted into, so the tray's slot gets an
// image made for its size instead of one scaled (or squeezed) into it.
class SlotIconEngine final : public QIconEngine {
public:
    struct State {
        TrayFace face;
        std::optional<QColor> foreground;
        // Told the size of every slot painted, and the window it was painted on (0 if none).
        std::function<void(QSize, WId)> painted;
    };

    explicit SlotIconEngine(std::shared_ptr<State> state);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    QImage draw(QSize size, qreal devicePixelRatio) const;

    std::shared_ptr<State> state_;
};

} // namespace vorelo
