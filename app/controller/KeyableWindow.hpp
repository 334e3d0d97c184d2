#pragma once
#include <QWidget>
#include <functional>

namespace vorelo {

// The borderless window of a full-screen overlay: it takes keyboard focus so that Escape reaches
// it, and turns Escape into an action.
class KeyableWindow : public QWidget {
    Q_OBJECT
public:
    explicit KeyableWindow(QWidget *parent = nullptr);

    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vorelo
