#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

// How Vorelo and its fetch helper talk. Vorelo starts the helper for one job:
//   vorelo-fetch --protocol 1 <job>
// and writes the job's request to its standard input as one JSON object, then closes it. The helper
// answers on its standard output, one line at a time:
//   vorelo-fetch 1            first: the protocol it speaks
//   alive                     at least once a second while it works
//   progress <n>              bytes received so far (get), thousandths unpacked (extract)
//   result <json object>      last, once
// followed, when the result says "body": n, by exactly n bytes of body and the end of output.
// The helper's messages for the log go to its standard error, which is Vorelo's.
namespace vorelo::fetch {

inline constexpr int protocolVersion = 1;
inline constexpr const char *helperName = "vorelo-fetch";
// The longest line either side accepts (without its newline), and the largest request.
inline constexpr qsizetype maxLineBytes = 64 * 1024;
inline constexpr qsizetype maxRequestBytes = 1 << 20;
// The longest final address an exchange reports; a longer one fails the exchange, never cut.
inline constexpr qsizetype maxAddressLength = 8192;
// The helper speaks at least this often while it works.
inline constexpr int aliveIntervalMs = 1000;

namespace jobs {
inline const QString get = QStringLiteral("get");           // one HTTPS GET held to the updater's rules
inline const QString head = QStringLiteral("head");         // one HEAD request
inline const QString verify = QStringLiteral("verify");     // an Ed25519 signature over a file
inline const QString extract = QStringLiteral("extract");   // a release archive into a folder
inline const QString exchange = QStringLiteral("exchange"); // the catalogue's GET
} // namespace jobs

QByteArray handshakeLine(int version = protocolVersion);
QByteArray aliveLine();
QByteArray progressLine(qint64 value);
QByteArray resultLine(const QJsonObject &result);

// Reads a helper's answer as it arrives and holds it to the protocol: a first line naming this
// protocol's version, lines of at most maxLineBytes, known words only, one result, a body of the
// announced size no larger than the job allows, nothing after it.
class ReplyReader {
public:
    enum class State { reading, finished, failed };

    explicit ReplyReader(qint64 maxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}

    // Takes what arrived; calls onProgress for each progress line.
    State read(QByteArrayView bytes, const std::function<void(qint64)> &onProgress = {});
    // The output ended.
    State end();

    State state() const { return state_; }
    // Why the answer is refused (for the log).
    const QString &failure() const { return failure_; }
    // The helper speaks another version of the protocol: it was upgraded beside a running Vorelo.
    bool outdated() const { return outdated_; }
    std::optional<int> helperVersion() const { return helperVersion_; }
    const QJsonObject &result() const { return result_; }
    const QByteArray &body() const { return body_; }

private:
    State fail(const QString &why);
    State line(QByteArrayView text, const std::function<void(qint64)> &onProgress);

    qint64 maxBodyBytes_;
    State state_ = State::reading;
    QString failure_;
    bool outdated_ = false;
    std::optional<int> helperVersion_;
    QByteArray pending_;
    QJsonObject result_;
    qint64 bodyBytes_ = -1; // announced; -1 while still reading lines
    QByteArray body_;
};

} // namespace vorelo::fetch
