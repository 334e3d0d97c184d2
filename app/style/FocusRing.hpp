#pragma once
#include <QWidget>

class QAbstractButton;

namespace vorelo::style {

// A ring in the accent colour around a button while it holds the keyboard focus, however the focus
// came: Qt's styles show focus only after Tab, not after a click or the window manager's switcher
// (Alt+Tab), and a link-style button shows none at all. It lies just outside the button, over its
// parent, so that it changes no layout.
class FocusRing final : public QWidget {
    Q_OBJECT
public:
    // Gives the button its ring; the ring lives as long as the button.
    static void attach(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit FocusRing(QAbstractButton *button);
    void follow();

    // Plain: the ring also hears the button while it is being destroyed, when only its QWidget part is left.
    QWidget *button_;
};

} // namespace vorelo::style
