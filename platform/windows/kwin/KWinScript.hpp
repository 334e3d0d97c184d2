#pragma once
#include <QDBusConnection>
#include <QString>
#include <QTemporaryDir>

namespace vorelo {

// One script run inside KWin through its scripting interface on the session bus, unloaded again when
// the object goes. KWin scripts are how a KDE Plasma Wayland client learns of and arranges windows
// that the Wayland protocols keep from it.
class KWinScript {
public:
    KWinScript(QDBusConnection sessionBus, const QString &source, int timeoutMs = 1000);
    ~KWinScript();
    KWinScript(const KWinScript &) = delete;
    KWinScript &operator=(const KWinScript &) = delete;

    bool isRunning() const { return running_; }
    // A JavaScript literal of a text, for building sources.
    static QString quoted(const QString &text);

private:
    QDBusConnection bus_;
    QTemporaryDir dir_;
    QString name_;
    int timeoutMs_;
    bool running_ = false;
};

} // namespace vorelo
