#pragma once
#include <QDBusConnection>
#include <QString>
#include <QVariantList>

namespace vorelo {

// One action call for the running application.
struct ActionCall {
    QString method; // an actionsbus method name
    QVariantList arguments;
};

// How the call ended: the text to show (the dialog, or the error's text) and whether it failed.
struct ActionOutcome {
    bool succeeded = false;
    QString text;
};

// Calls the running instance, starting it through D-Bus activation when it does not run. No
// instance that answers reads as the application not running.
ActionOutcome callAction(const QDBusConnection &bus, const QString &appId, const ActionCall &call,
                         int timeoutMs = 30000);

} // namespace vorelo
