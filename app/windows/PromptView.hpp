#pragma once
#include <QList>
#include <QWidget>
#include <functional>

namespace vorelo {

// The small floating reminder shown when notifications are not allowed: a title, a message and one
// button per action, in order. Texts arrive localized.
class PromptView : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QString title;
        std::function<void()> run;
    };
    PromptView(const QString &title, const QString &message, const QList<Action> &actions, QWidget *parent = nullptr);

    // What is said when the prompt appears: its title and message.
    QString announcement() const { return announcement_; }

private:
    QString announcement_;
};

} // namespace vorelo
