// The least a Qt tray program that shows a changing number does: one tray icon whose number is
// drawn anew every second, nothing else. bench/footprint.sh measures it beside Vorelo as the floor.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QSystemTrayIcon tray;
    int seconds = 0;
    const auto paint = [&] {
        QPixmap face(22, 22);
        face.fill(Qt::transparent);
        QPainter p(&face);
        p.drawText(face.rect(), Qt::AlignCenter, QString::number(seconds % 100));
        p.end();
        tray.setIcon(QIcon(face));
        ++seconds;
    };
    paint();
    tray.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, paint);
    timer.start(1000);
    return QApplication::exec();
}
