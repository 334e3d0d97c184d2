#pragma once
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vorelo {

// Our own line drawings for the symbol names the views use ("figure.stand", "eye" ...). A name
// without a drawing gets the fallback, so a view never shows nothing.
class Symbols {
public:
    Symbols() = delete;

    static inline const QString fallback = QStringLiteral("app.fill");

    static bool contains(const QString &name);
    static QStringList names();

    // The drawing at size device pixels in one colour, keeping its own transparency; its lines at
    // least minimumStroke pixels wide where they would be thinner.
    static QImage image(const QString &name, QSize size, const QColor &color, qreal minimumStroke = 0);
    // An icon with the usual small sizes in that colour (needs a QGuiApplication).
    static QIcon icon(const QString &name, const QColor &color);
    // Black drawings marked as a mask, for the tray to tint to match the panel.
    static QIcon templateIcon(const QString &name);
};

} // namespace vorelo
