#pragma once
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>

namespace vorelo {

// The window that holds the panel. Attached to the tray icon it is a frameless panel just under
// (or above) the icon that closes on a click elsewhere or Escape; without a tray it is a small
// ordinary window.
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit PanelWindow(QWidget *content, QWidget *parent = nullptr);

    // Opens under (or above) anchor, the icon's place on screen; closes when open.
    void toggleAt(const QRect &anchor);
    void showAt(const QRect &anchor);
    // Opens as an ordinary window (no tray to attach to).
    void showAsWindow();
    bool isAttached() const { return attached_; }

    // Where a panel of this size goes for an icon at anchor: centred on it, below it when the icon
    // is in the upper half of the screen, else above it, and kept inside available.
    static QPoint placement(QSize panel, const QRect &anchor, const QRect &available);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setAttached(bool attached);
    // Puts the attached panel at its place for the size it has now.
    void place();

    bool attached_ = false;
    QRect anchor_;
    // Where the compositor was last asked to show it, while it is shown.
    std::optional<QPoint> placedAt_;
    // A click on the icon while the panel is open first takes the focus away (which closes it);
    // that same click must not open it again.
    QElapsedTimer sinceAutoClose_;
    bool activeSinceShown_ = false;
};

} // namespace vorelo
