#pragma once
#include "updates/ArchiveExtractor.hpp"
#include "updates/SignatureCheck.hpp"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace vorelo::updates {

// A request under way; destroying it stops it, and nothing more is reported.
class Transfer {
public:
    virtual ~Transfer() = default;
};

// What a fetch is held to: only from the feed's host and port (redirects too), an answer of 200, at
// most maxBytes, aborted after a stall and, when set, after a total time.
struct FetchRules {
    QUrl origin;            // the feed's address: its scheme, host and port are the ones allowed
    QByteArray authorities; // PEM certificates trusted besides the system's (test builds)
    qint64 maxBytes = 0;
    int stallTimeoutMs = 30000;
    int totalTimeoutMs = 0; // 0: no limit beyond the stall timeout
};

// The updater's work with the network, OpenSSL and libarchive. The program keeps it in the module
// "updates", loaded the first time a check, a download or an install needs it, so that an idle
// program has none of those libraries in memory; tests link it in.
class UpdateModule {
public:
    using Received = std::function<void(quint64 bytes)>;
    // Empty error on success, else why it failed (for the log); the body unless it went to a sink.
    using Finished = std::function<void(const QString &error, const QByteArray &body)>;
    // The HTTP status of the answer; none when no HTTP answer came.
    using Answered = std::function<void(std::optional<int> status)>;

    virtual ~UpdateModule() = default;

    // One HTTPS GET held to the rules. The body goes to sink when given (which must stay open until
    // finished). Main thread; the callbacks come on it, `finished` once.
    virtual std::unique_ptr<Transfer> fetch(const QUrl &url, const FetchRules &rules, QIODevice *sink, Received received,
                                            Finished finished) = 0;
    // A HEAD request, always from the network, with the system's redirect rules. Main thread.
    virtual std::unique_ptr<Transfer> head(const QUrl &url, const QByteArray &authorities, int timeoutMs,
                                           Answered answered) = 0;
    // As checkFileSignature and ArchiveExtractor::extract. Any thread.
    virtual SignatureCheck checkFileSignature(const QString &path, const QByteArray &signature,
                                              const QByteArray &publicKey) const = 0;
    virtual std::optional<QString> extract(const QString &archivePath, const QString &folder,
                                           const ArchiveExtractor::Progress &progress,
                                           const ExtractionLimits &limits) const = 0;

    // The module's code linked into this program (tests).
    static UpdateModule &linked();
    // The module of this build from the program's module folder (or `folder`), loaded on first use;
    // none, with the reason, when it cannot be loaded.
    static UpdateModule *load(QString *error = nullptr, const QString &folder = {});
};

} // namespace vorelo::updates
