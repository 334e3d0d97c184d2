#pragma once
#include <QObject>
#include <QString>
#include <optional>

namespace vorelo {

class ReminderModel;

// The tray item's face: the progress ring or a symbol, the minutes left, and the accessibility
// label that the tray shows as its tooltip. It only reads the controller.
class MenuBarLabel : public QObject {
    Q_OBJECT
public:
    struct Content {
        std::optional<double> ring; // the progress ring's progress, or none
        QString symbol;             // otherwise this symbol
        QString text;               // the countdown; empty for none
        std::optional<qint64> minutes; // the minutes it counts (0 under a minute), when there is one
        QString accessibilityLabel;

        bool operator==(const Content &) const = default;
    };

    explicit MenuBarLabel(ReminderModel &model, QObject *parent = nullptr);

    // What the item shows for the controller's current state.
    static Content content(const ReminderModel &model);

    const Content &current() const { return current_; }

signals:
    // Only when the content differs from the last one.
    void changed(const vorelo::MenuBarLabel::Content &content);

private:
    // What the content is made of, short of its texts: cheap to take every second.
    struct Inputs {
        bool enabled = false;
        bool paused = false;
        bool standing = false;
        std::optional<double> ring;
        std::optional<qint64> minutes;
        bool operator==(const Inputs &) const = default;
    };
    static Inputs inputs(const ReminderModel &model);
    void refresh();

    ReminderModel &model_;
    Content current_;
    Inputs inputs_;
};

} // namespace vorelo
