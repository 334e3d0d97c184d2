// A small program for the tests: shows an XEmbed tray item whose icon is a square of the slot's
// short side less 2 px on each edge, in the colour the item chose (magenta when it chose none), and
// prints "slot <w>x<h> at <x>,<y> fg <#rrggbb|none>" whenever that changes. On SIGUSR1, once it
// shows in a colour and no lookup is due, it gives the item three new faces and prints
// "lookups <before> <after>": how often the panel's colours had been looked up before them and after.
#include "platform/tray/xembed/XEmbedTrayItem.hpp"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <csignal>
#include <cstdio>

using namespace vorelo;

namespace {
volatile std::sig_atomic_t facesAsked = 0;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The test asks for the new faces once the tray has settled the slot.
    std::signal(SIGUSR1, [](int) { facesAsked = 1; });
    XEmbedTrayItem item;
    TrayFace face;
    face.icon = [](const TrayIconRequest &request) {
        QImage image((QSizeF(request.size) * request.devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const int side = std::min(image.width(), image.height()) - 4;
        QPainter(&image).fillRect(QRect((image.width() - side) / 2, (image.height() - side) / 2, side, side),
                                  request.foreground.value_or(Qt::magenta));
        image.setDevicePixelRatio(request.devicePixelRatio);
        return image;
    };
    face.toolTipTitle = QStringLiteral("probe");
    item.setFace(face);

    QString last;
    int newFaces = -1; // counts down the faces still to give once the colour is known
    int lookupsBefore = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QRect at = item.anchor();
        const QString line = QStringLiteral("slot %1x%2 at %3,%4 fg %5")
                                 .arg(item.slot().width())
                                 .arg(item.slot().height())
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(item.foreground() ? item.foreground()->name() : QStringLiteral("none"));
        if (line != last && item.isShown() && !item.slot().isEmpty()) {
            last = line;
            std::printf("%s\n", qPrintable(line));
            std::fflush(stdout);
        }
        // Once asked, with the colour known and no lookup still to come for the slot.
        if (newFaces < 0 && facesAsked && item.foreground() && !item.lookupDue()) {
            newFaces = 3;
            lookupsBefore = item.colourLookups();
        }
        if (newFaces > 0) {
            face.toolTipTitle = QStringLiteral("probe %1").arg(newFaces);
            item.setFace(face);
            if (--newFaces == 0) {
                // After the repaints the new faces bring about.
                QTimer::singleShot(300, [&] {
                    std::printf("lookups %d %d\n", lookupsBefore, item.colourLookups());
                    std::fflush(stdout);
                });
            }
        }
    });
    poll.start(50);
    return QApplication::exec();
}
