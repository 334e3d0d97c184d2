#pragma once
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace vorelo::updates {

// One HTTPS GET held to the updater's rules: only from the feed's host and port (redirects too),
// an answer of 200, at most maxBytes, aborted after a stall and, when set, after a total time.
class SecureFetch : public QObject {
    Q_OBJECT
public:
    struct Rules {
        QUrl origin; // the feed's address: its scheme, host and port are the ones allowed
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        int stallTimeoutMs = 30000;
        int totalTimeoutMs = 0; // 0: no limit beyond the stall timeout
    };

    // The body goes to sink when given (which must stay open until finished), else into body().
    SecureFetch(QNetworkAccessManager &network, const QUrl &url, const Rules &rules, qint64 maxBytes,
                QIODevice *sink = nullptr, QObject *parent = nullptr);
    ~SecureFetch() override;

    // Stops it; finished() then reports "cancelled".
    void abort();
    const QByteArray &body() const { return body_; }

signals:
    void received(quint64 bytes);
    // Empty on success, else why it failed (for the log).
    void finished(const QString &error);

private:
    void read();
    void finish(const QString &error);

    QPointer<QNetworkReply> reply_;
    QTimer *deadline_ = nullptr;
    QUrl origin_;
    QIODevice *sink_;
    qint64 maxBytes_;
    qint64 total_ = 0;
    QByteArray body_;
    bool done_ = false;
};

} // namespace vorelo::updates
