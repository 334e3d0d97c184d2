#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

namespace vorelo {

class NotificationCenter;
class ReminderModel;

// Receives the answers to our reminder notifications and routes each action (and a click on the
// notification itself) to the controller.
class NotificationHandler : public QObject {
    Q_OBJECT
public:
    static constexpr const char *standCategory = "stand";
    static constexpr const char *sitCategory = "sit";
    // Notices that only inform (saves failing): no actions, and a click on one does nothing.
    static constexpr const char *noticeCategory = "notice";

    explicit NotificationHandler(NotificationCenter &center, QObject *parent = nullptr);

    // Empty until start-up sets it; answers that arrive while it is empty do nothing.
    QPointer<ReminderModel> model;

    // Takes the center's answers and registers the "stand" and "sit" categories with their
    // actions, titled in the language in force now.
    void registerCategories();
    void handleAction(const QString &action, bool isSit);

private slots:
    void onResponse(const QString &action, const QString &category);

private:
    NotificationCenter &center_;
};

} // namespace vorelo
