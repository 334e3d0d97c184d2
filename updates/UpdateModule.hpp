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

// Why an extraction failed, and whether the archive is to blame (else what ran it: then the archive
// may be sound, and a later try may succeed).
struct ExtractFailure {
    QString why;
    bool archiveAtFault = true;
};

// The updater's work with the network, OpenSSL and libarchive. The program has it done by the fetch
// helper, a program of its own started for each job (HelperUpdateModule), so that Vorelo never has
// those libraries in memory; the helper runs the linked code, and so do the tests.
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
    virtual std::optional<ExtractFailure> extract(const QString &archivePath, const QString &folder,
                                                  const ArchiveExtractor::Progress &progress,
                                                  const ExtractionLimits &limits) const = 0;
    // What does the work was upgraded beside this program and cannot work with it until the program
    // restarts (a newer fetch helper). Any thread.
    virtual bool outdated() const { return false; }

    // The work done by code linked into this program: the fetch helper's, and the tests'.
    static UpdateModule &linked();
};

} // namespace vorelo::updates
