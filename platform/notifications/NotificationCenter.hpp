#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace vorelo {

struct NotificationAction {
    QString identifier;
    QString title;
    bool operator==(const NotificationAction &) const = default;
};

struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;
    // What a click on the notification itself does, for servers that list it among the actions;
    // empty when a click means nothing to the application.
    QString defaultActionTitle;
    bool operator==(const NotificationCategory &) const = default;
};

// One notification to deliver at once.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    QString categoryIdentifier;
    bool defaultSound = true;
    bool operator==(const NotificationRequest &) const = default;
};

enum class NotificationAuthorization { notDetermined, denied, authorized, provisional, ephemeral };

// The desktop's notification service as the controller uses it. Answers arrive later on the
// thread that owns the object.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    // The action identifier of a click on the notification itself.
    static constexpr const char *defaultActionIdentifier = "default";

    using QObject::QObject;
    ~NotificationCenter() override = default;

    // Replaces any earlier set; a posted request offers the actions of its category.
    virtual void setCategories(const QList<NotificationCategory> &categories) = 0;
    // Delivers at once; a request the desktop does not show comes back through undelivered.
    virtual void add(const NotificationRequest &request) = 0;
    // Withdraws every notification this application posted that is still shown.
    virtual void removeAllDelivered() = 0;
    virtual void requestAuthorization(std::function<void(bool granted)> done) = 0;
    virtual void authorizationStatus(std::function<void(NotificationAuthorization)> done) = 0;

signals:
    // The user chose an action of one of our notifications (or clicked it: defaultActionIdentifier).
    void responseReceived(const QString &actionIdentifier, const QString &categoryIdentifier);
    // What authorizationStatus answers may have changed (the desktop's notification service came
    // or went, or the user turned our notifications on or off): ask again.
    void authorizationChanged();
    // A request the desktop did not show, or took away before the user answered it (its service
    // went, our notifications were turned off), and that has not been withdrawn: deliver it
    // another way.
    void undelivered(const NotificationRequest &request);
};

} // namespace vorelo
