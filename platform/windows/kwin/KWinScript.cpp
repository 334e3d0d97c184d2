/*
 * Writes a script source to main.js in a temporary directory owned by the object, loads it into
 * KWin under a unique name and starts it, all with blocking calls; isRunning is true only when
 * every step succeeded.
 */
#include "platform/windows/kwin/KWinScript.hpp"

#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace vorelo {

namespace {
const QString service = QStringLiteral("org.kde.KWin");
const QString path = QStringLiteral("/Scripting");
const QString iface = QStringLiteral("org.kde.kwin.Scripting");
} // namespace

// The name is "vorelo-" plus 32 hex digits, unique per object, so unloading by name removes only
// this object's script.
KWinScript::KWinScript(QDBusConnection sessionBus, const QString &source, int timeoutMs)
    : bus_(std::move(sessionBus)), name_(QStringLiteral("vorelo-") + QUuid::createUuid().toString(QUuid::Id128)),
      timeoutMs_(timeoutMs)
{
    if (!dir_.isValid())
        return;
    QFile file(dir_.filePath(QStringLiteral("main.js")));
    if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0)
        return;
    // Closed so that the whole source is on disk before KWin reads the file.
    file.close();
    auto load = QDBusMessage::createMethodCall(service, path, iface, QStringLiteral("loadScript"));
    load << file.fileName() << name_;
    const QDBusReply<int> id = bus_.call(load, QDBus::Block, timeoutMs_);
    // A negative id is treated as a failure, just like no reply.
    if (!id.isValid() || id.value() < 0)
        return;
    // start() runs every loaded script that is not running yet: ours.
    const QDBusMessage started =
        bus_.call(QDBusMessage::createMethodCall(service, path, iface, QStringLiteral("start")), QDBus::Block, timeoutMs_);
    running_ = started.type() != QDBusMessage::ErrorMessage;
}

KWinScript::~KWinScript()
{
    auto unload = QDBusMessage::createMethodCall(service, path, iface, QStringLiteral("unloadScript"));
    unload << name_;
    // Sent without waiting for a reply, so destruction does not block on KWin.
    bus_.call(unload, QDBus::NoBlock);
}

QString KWinScript::quoted(const QString &text)
{
    // A JSON string is a JavaScript string literal.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Strips the brackets of the one-element array: a"b becomes ["a\"b"], then "a\"b".
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace vorelo
