#pragma once
#include <QApplication>
#include <QPalette>

namespace vorelo::testing {

// A light desktop theme.
inline QPalette lightPalette()
{
    QPalette p(QColor(0xef, 0xef, 0xef));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x1d, 0x5f, 0xbf));
    return p;
}

// A dark desktop theme whose windows in the background draw their text in a dimmer grey, as
// common dark themes do.
inline QPalette darkPalette()
{
    QPalette p(QColor(0x3a, 0x3a, 0x3a), QColor(0x2b, 0x2b, 0x2b));
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = group == QPalette::Active ? QColor(0xf0, 0xf0, 0xf0) : QColor(0x80, 0x80, 0x80);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::ButtonText, text);
    }
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x8f, 0xd6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6f, 0xb3, 0xff));
    return p;
}

// Switches the desktop theme while windows are open, and lets the change reach them (windows that
// are shown hear of it through posted events).
inline void switchTheme(const QPalette &palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::processEvents();
}

// Sets the application's palette for one test and puts the old one back afterwards.
class ScopedPalette {
public:
    explicit ScopedPalette(const QPalette &palette) : saved_(QApplication::palette()) { QApplication::setPalette(palette); }
    ~ScopedPalette() { QApplication::setPalette(saved_); }
    ScopedPalette(const ScopedPalette &) = delete;
    ScopedPalette &operator=(const ScopedPalette &) = delete;

private:
    QPalette saved_;
};

} // namespace vorelo::testing
