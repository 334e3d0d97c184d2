#pragma once
#include <QDialog>
#include <QSize>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorelo::updates {

// The frame of every window the standard driver shows: the application's icon, a heading, a
// message, room for more (release notes, a progress bar) and a row of buttons. Marked as a
// framework window. It is not modal; closing it (title bar, Escape) runs onClose, closing it from
// code (dismiss) does not. The driver keeps its windows for the session: while hidden, one gives
// back its window-system window and the pixels drawn for it.
class UpdateWindow : public QDialog {
    Q_OBJECT
public:
    explicit UpdateWindow(const QString &objectName);

    // In place of the application's icon, for a window that tells rather than asks or warns.
    void showInformationIcon();
    void setHeading(const QString &heading);
    void setMessage(const QString &message);
    // Between the message and the buttons.
    QVBoxLayout *contentLayout() const { return content_; }

    // A button in the row, in order from the left (the last added sits at the right). Clicking it
    // hides the window when hides is true and then runs onClick.
    QPushButton *addButton(const QString &objectName, const QString &title, std::function<void()> onClick,
                           bool isDefault = false, bool hides = true);
    void clearButtons();

    std::function<void()> onClose;
    void closeQuietly();

    // Shows it, or brings it to the front when it already shows.
    void present();
    // Takes the size its contents need now (or atLeast, when larger), also after parts were hidden
    // or shown; the window keeps that one size.
    void fitToContents(QSize atLeast = {});

protected:
    void reject() override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *icon_;
    QLabel *heading_;
    QLabel *message_;
    QVBoxLayout *content_;
    QHBoxLayout *buttons_;
};

} // namespace vorelo::updates
