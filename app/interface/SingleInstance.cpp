/*
 * Keeps one running process per session over D-Bus: claim() exports a virtual object answering
 * Open and then asks for the application id as a bus name, without queueing and without replacing
 * an owner. The owner becomes primary and emits activateRequested whenever another process calls
 * Open; a process that loses the name unexports the object and, as secondary, calls
 * activatePrimary, while a missing bus yields alone. waitUntilReleased lets a relaunched process
 * wait for the previous owner's name to go before calling claim().
 */
#include "app/interface/SingleInstance.hpp"

#include <QDBusVirtualObject>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>

namespace vorelo {

namespace {

// One name used for introspection, for matching incoming calls and for outgoing calls, so all
// three agree.
constexpr const char *openMethod = "Open";

// Answers Open() on the panel object; everything else is refused.
class PanelObject : public QDBusVirtualObject {
public:
    PanelObject(SingleInstance *owner, QString interface) : QDBusVirtualObject(owner), owner_(owner), interface_(std::move(interface)) {}

    // Describes a single-method interface for any path asked about.
    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"%1\"><method name=\"%2\"/></interface>").arg(interface_, QLatin1String(openMethod));
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Accepts only method calls named Open whose interface is either this one or left empty
        // (D-Bus lets a caller omit it); anything else returns false and stays unhandled.
        if (message.type() != QDBusMessage::MethodCallMessage || message.member() != QLatin1String(openMethod)
            || (!message.interface().isEmpty() && message.interface() != interface_))
            return false;
        // The reply goes out before the signal, so the caller's blocking call returns without
        // waiting for the panel to open.
        connection.send(message.createReply());
        emit owner_->activateRequested();
        return true;
    }

private:
    SingleInstance *owner_;
    QString interface_;
};

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QString appId, QObject *parent)
    : QObject(parent), bus_(std::move(bus)), appId_(std::move(appId))
{
    // The object is parented to this, so it is deleted along with it.
    object_ = new PanelObject(this, interfaceName(appId_));
}

SingleInstance::~SingleInstance()
{
    if (exported_)
        bus_.unregisterObject(objectPath(appId_));
}

QString SingleInstance::objectPath(const QString &appId)
{
    // Dots become path separators and dashes underscores, since object-path elements allow
    // neither; e.g. "a-b.c" gives "/a-b.c/Panel", then "/a-b/c/Panel", then "/a_b/c/Panel".
    QString path = u'/' + appId + QStringLiteral("/Panel");
    path.replace(u'.', u'/');
    path.replace(u'-', u'_');
    return path;
}

QString SingleInstance::interfaceName(const QString &appId)
{
    return appId + QStringLiteral(".Panel");
}

SingleInstance::Role SingleInstance::claim()
{
    if (!bus_.isConnected() || !bus_.interface())
        return Role::alone;
    // Export first, so a caller who sees the name also finds the object.
    exported_ = bus_.registerVirtualObject(objectPath(appId_), object_);
    // DontQueueService makes the request fail at once when the name is taken instead of waiting in
    // line for it.
    const auto reply = bus_.interface()->registerService(appId_, QDBusConnectionInterface::DontQueueService,
                                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return Role::primary;
    // The object path is freed again so a secondary does not also answer Open.
    if (exported_) {
        bus_.unregisterObject(objectPath(appId_));
        exported_ = false;
    }
    // Another owner means secondary; an invalid reply reads as false, giving alone.
    return bus_.interface()->isServiceRegistered(appId_).value() ? Role::secondary : Role::alone;
}

void SingleInstance::waitUntilReleased(int timeoutMs)
{
    if (!bus_.isConnected() || !bus_.interface())
        return;
    QDBusServiceWatcher watcher(appId_, bus_, QDBusServiceWatcher::WatchForUnregistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    // The timer ends the wait at timeoutMs even if the name is never released.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Asked after the watcher is in place, so a release in between is not missed.
    if (bus_.interface()->isServiceRegistered(appId_).value())
        loop.exec();
}

bool SingleInstance::activatePrimary(int timeoutMs)
{
    const auto call = QDBusMessage::createMethodCall(appId_, objectPath(appId_), interfaceName(appId_),
                                                     QLatin1String(openMethod));
    // BlockWithGui keeps GUI events flowing while the call waits, at most timeoutMs.
    const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, timeoutMs);
    // True only for a normal reply; an error reply or a timeout gives false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace vorelo
