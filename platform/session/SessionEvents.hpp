#pragma once
#include <QObject>

namespace vorelo {

// The system events that mark the user going away and coming back.
class SessionEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SessionEvents() override = default;

signals:
    void willSleep();
    void didWake();
    void screensDidSleep();
    void screensDidWake();
    void screenLocked();
    void screenUnlocked();
};

} // namespace vorelo
