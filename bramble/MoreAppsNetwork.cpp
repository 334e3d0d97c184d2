/*
 * Decides once per process whether the package may reach the network. read turns a sandbox
 * description file into Permissions, allows maps those to a yes or no, and isAllowed keeps the
 * answer for /.flatpak-info in a function-local static. A missing file means not sandboxed, which
 * is allowed. A sandboxed program whose [Context] has no shared line is refused.
 */
#include "bramble/MoreAppsNetwork.hpp"

#include <QFile>
#include <QFileInfo>

namespace bramble {

bool MoreAppsNetwork::allows(bool sandboxed, bool networkClient)
{
    return !sandboxed || networkClient;
}

bool MoreAppsNetwork::allows(const Permissions &permissions)
{
    if (!permissions.networkClient)
        return !permissions.sandboxed;
    return allows(permissions.sandboxed, *permissions.networkClient);
}

MoreAppsNetwork::Permissions MoreAppsNetwork::read(const QString &flatpakInfoPath)
{
    Permissions out;
    if (!QFileInfo::exists(flatpakInfoPath))
        return out;
    out.sandboxed = true;
    QFile file(flatpakInfoPath);
    // A file that exists but cannot be opened still counts as sandboxed, with networkClient
    // absent, so allows refuses it.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    bool inContext = false;
    // A key file: "[Context]" then "shared=network;ipc;".
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (line.startsWith(u'[')) {
            inContext = line == u"[Context]";
            continue;
        }
        if (!inContext || !line.startsWith(QStringLiteral("shared")))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.left(equals).trimmed() != u"shared")
            continue;
        // Each shared line inside [Context] replaces the previous answer, so the last one wins;
        // "shared=ipc;network" gives true, "shared=ipc" gives false.
        out.networkClient = line.mid(equals + 1).split(u';', Qt::SkipEmptyParts).contains(QStringLiteral("network"));
    }
    return out;
}

bool MoreAppsNetwork::isAllowed()
{
    // Initialised on the first call only; later changes to the file are not seen by this process.
    static const bool allowed = allows(read(QStringLiteral("/.flatpak-info")));
    return allowed;
}

} // namespace bramble
