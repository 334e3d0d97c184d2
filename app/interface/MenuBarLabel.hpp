#pragma once
#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

namespace vorelo {

class ReminderModel;

// The tray item's face: the progress ring or a symbol, with the minutes left beside it, and the
// accessibility label that the tray shows as its tooltip. It only reads the controller.
class MenuBarLabel : public QObject {
    Q_OBJECT
public:
    struct Content {
        QImage ring;    // the controller's ring, or null
        QString symbol; // otherwise this symbol
        QString text;   // the countdown; empty for none
        QString accessibilityLabel;

        bool operator==(const Content &other) const
        {
            // The controller caches its rings, so the same ring is the same image.
            return ring.cacheKey() == other.ring.cacheKey() && symbol == other.symbol && text == other.text
                   && accessibilityLabel == other.accessibilityLabel;
        }
    };

    explicit MenuBarLabel(ReminderModel &model, QObject *parent = nullptr);

    // What the item shows for the controller's current state.
    static Content content(const ReminderModel &model);
    // The icon for the tray: a square of height pixels for the ring or symbol, widened by the
    // countdown when there is one, drawn in colour (the ring and the symbols are templates).
    static QImage render(const Content &content, int height, const QColor &color);

    const Content &current() const { return current_; }

signals:
    // Only when the content differs from the last one.
    void changed(const vorelo::MenuBarLabel::Content &content);

private:
    void refresh();

    ReminderModel &model_;
    Content current_;
};

} // namespace vorelo
