#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusVirtualObject;

namespace vorelo {

// One Vorelo per session. The first process owns the application id on the session bus and answers
// "<app id>.Panel" Open() at "<object path of the id>/Panel"; a later process calls it to open the
// first one's panel and leaves. (The object at the id's own path answers the actions.)
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary,   // we own the name
        secondary, // another process owns it
        alone,     // no session bus: nobody to ask, so we run
    };

    SingleInstance(QDBusConnection bus, QString appId, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Exports the panel object, then asks for the name (never queued, never replacing the owner).
    // Objects that must answer from the first call on are registered before this.
    Role claim();
    // As a secondary: asks the primary to open its panel. False when it did not answer.
    bool activatePrimary(int timeoutMs = 5000);
    // Before claim(), in a Vorelo that replaces one that has just ended (an update's relaunch): the
    // bus frees the old one's name a moment after it ends, so this waits for that, at most timeoutMs.
    void waitUntilReleased(int timeoutMs = 5000);

    // "/app/vorelo/Vorelo/Panel" and "app.vorelo.Vorelo.Panel" for "app.vorelo.Vorelo".
    static QString objectPath(const QString &appId);
    static QString interfaceName(const QString &appId);

signals:
    void activateRequested();

private:
    QDBusConnection bus_;
    QString appId_;
    QDBusVirtualObject *object_ = nullptr;
    bool exported_ = false;
};

} // namespace vorelo
