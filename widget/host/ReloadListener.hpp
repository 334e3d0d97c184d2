#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace vorelo {

// Hears the application's "reload all timelines" signal on the session bus. Only the connection
// that owns the application's name is heard; the signal carries no data, so whatever comes with it
// is ignored.
class ReloadListener : public QObject {
    Q_OBJECT
public:
    ReloadListener(QDBusConnection bus, const QString &applicationName, QObject *parent = nullptr);
    ~ReloadListener() override;

    bool isListening() const { return listening_; }

signals:
    void reloadRequested();

private slots:
    void onSignal();

private:
    QDBusConnection bus_;
    QString service_;
    bool listening_ = false;
};

} // namespace vorelo
