#pragma once
#include <QWidget>
#include <functional>

class QPushButton;

namespace vorelo {

// The borderless window of a full-screen overlay: it takes the keyboard so that Escape reaches it,
// and turns Escape into an action. Return presses its default button, as in any window.
class KeyableWindow : public QWidget {
    Q_OBJECT
public:
    explicit KeyableWindow(QWidget *parent = nullptr);

    std::function<void()> onEscape;

    // The shown, enabled default button inside the window, or null.
    QPushButton *defaultButton() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vorelo
