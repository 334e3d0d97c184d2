#pragma once
#include <QObject>
#include <QString>
#include <optional>

namespace vorelo {

// The small label on the application's launcher icon (and on its tray icon). Launchers cannot be
// asked what they show, so the badge keeps the label it was last given.
class LauncherBadge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The label shown now; none when no badge is shown.
    virtual std::optional<QString> label() const = 0;
    // Shows the label; none or an empty text removes the badge.
    virtual void setLabel(const std::optional<QString> &label) = 0;

signals:
    void labelChanged();
};

// The application's badge: the one main installed, else one that only keeps its label.
LauncherBadge &applicationBadge();
// Installs the process's badge; it must outlive every user of applicationBadge().
void setApplicationBadge(LauncherBadge *badge);

} // namespace vorelo
