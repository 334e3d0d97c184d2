#include "platform/idle/mutter/MutterIdleTime.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <utility>

namespace vorelo {

namespace {
const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString interface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
} // namespace

MutterIdleTime::MutterIdleTime(QDBusConnection bus, int timeoutMs)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs),
      owner_(service, bus_, QDBusServiceWatcher::WatchForOwnerChange)
{
    // Mutter sends WatchFired to the watch's owner alone.
    bus_.connect(service, path, interface, QStringLiteral("WatchFired"), this, SLOT(onWatchFired(uint)));
    connect(&owner_, &QDBusServiceWatcher::serviceOwnerChanged, this, &MutterIdleTime::onOwnerChanged);
}

MutterIdleTime::~MutterIdleTime()
{
    removeWatch();
}

bool MutterIdleTime::isAvailable() const
{
    const auto *iface = bus_.interface();
    return iface && iface->isServiceRegistered(service).value();
}

double MutterIdleTime::secondsSinceLastInput()
{
    const auto msg = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetIdletime"));
    // A short synchronous call: the tick needs the answer now, and the compositor answers at once.
    const QDBusReply<quint64> reply = bus_.call(msg, QDBus::Block, timeoutMs_);
    return reply.isValid() ? reply.value() / 1000.0 : 0;
}

bool MutterIdleTime::watchForInput(double idleSeconds, std::function<void()> input)
{
    removeWatch();
    input_ = nullptr;
    const auto add = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("AddUserActiveWatch"));
    const QDBusReply<uint> reply = bus_.call(add, QDBus::Block, timeoutMs_);
    if (!reply.isValid())
        return false;
    watch_ = reply.value();
    input_ = std::move(input);
    // The watch waits for the next input; one that came since the reading shows as less idle time.
    if (secondsSinceLastInput() < idleSeconds) {
        removeWatch();
        std::exchange(input_, nullptr)();
    }
    return true;
}

void MutterIdleTime::onWatchFired(uint id)
{
    if (!watch_ || id != watch_)
        return;
    // A user-active watch fires once and is gone.
    watch_ = 0;
    if (input_)
        std::exchange(input_, nullptr)();
}

void MutterIdleTime::onOwnerChanged()
{
    // The watch lived in the monitor that went away (Mutter ended or was replaced): it will never
    // fire, so the loss counts as input.
    watch_ = 0;
    if (input_)
        std::exchange(input_, nullptr)();
}

void MutterIdleTime::removeWatch()
{
    if (!watch_)
        return;
    auto remove = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("RemoveWatch"));
    remove << std::exchange(watch_, 0u);
    // Nothing waits for the answer.
    bus_.send(remove);
}

} // namespace vorelo
