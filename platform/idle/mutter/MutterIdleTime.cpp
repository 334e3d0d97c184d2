#include "platform/idle/mutter/MutterIdleTime.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace vorelo {

namespace {
const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
}

MutterIdleTime::MutterIdleTime(QDBusConnection bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

bool MutterIdleTime::isAvailable() const
{
    const auto *iface = bus_.interface();
    return iface && iface->isServiceRegistered(service).value();
}

double MutterIdleTime::secondsSinceLastInput()
{
    const auto msg = QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                                    QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                                    QStringLiteral("GetIdletime"));
    // A short synchronous call: the tick needs the answer now, and the compositor answers at once.
    const QDBusReply<quint64> reply = bus_.call(msg, QDBus::Block, timeoutMs_);
    return reply.isValid() ? reply.value() / 1000.0 : 0;
}

} // namespace vorelo
