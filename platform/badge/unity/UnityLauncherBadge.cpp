/*
 * Builds the launcher URI once from the desktop id. Each change of label sends one Update signal
 * carrying that URI and the count properties, then emits labelChanged.
 */
#include "platform/badge/unity/UnityLauncherBadge.hpp"

#include <QDBusMessage>
#include <QVariantMap>

namespace vorelo {

UnityLauncherBadge::UnityLauncherBadge(QDBusConnection bus, const QString &desktopId, QObject *parent)
    : LauncherBadge(parent), bus_(std::move(bus)),
      appUri_(QStringLiteral("application://") + desktopId + QStringLiteral(".desktop"))
{
}

void UnityLauncherBadge::setLabel(const std::optional<QString> &label)
{
    // An empty text counts as no label, so "" and nullopt compare equal and a repeat of either
    // sends nothing.
    const std::optional<QString> next = label && !label->isEmpty() ? label : std::nullopt;
    if (next == label_)
        return;
    label_ = next;

    bool isNumber = false;
    // "12" gives count 12, shown. A label that does not parse, such as "new", or no label at all
    // leaves isNumber false, which sends count 0, hidden.
    const qint64 count = label_ ? label_->toLongLong(&isNumber) : 0;
    QVariantMap properties;
    properties.insert(QStringLiteral("count"), isNumber ? count : qint64(0));
    properties.insert(QStringLiteral("count-visible"), isNumber);
    auto signal = QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface),
                                             QString::fromLatin1(member));
    signal << appUri_ << properties;
    // The result of send is not checked; labelChanged is emitted either way.
    bus_.send(signal);
    emit labelChanged();
}

} // namespace vorelo
