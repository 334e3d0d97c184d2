/*
 * Runs each updater operation as a FetchJob of the helper program. fetch and head start the job
 * and return it wrapped in an ObjectTransfer, whose guarded callbacks turn the job's signals into
 * the caller's Received, Finished or Answered calls. checkFileSignature and extract wait for their
 * job through FetchJob::run. Every reply first records its protocol flag through noteVersion, so
 * outdated() reflects the latest answer, failed ones included. A fetch refused before any job
 * starts is still answered later, through LaterFailure.
 */
#include "updates/HelperUpdateModule.hpp"

#include "fetch/FetchJob.hpp"
#include "fetch/FetchProtocol.hpp"
#include "updates/ObjectTransfer.hpp"
#include "updates/ReleaseFeed.hpp"

#include <QFileDevice>
#include <QJsonArray>
#include <QTimer>

namespace vorelo::updates {

namespace {

using fetch::FetchJob;
using fetch::JobReply;
using fetch::JobRequest;

// Beyond the job's own time-outs, which the helper keeps: the watchdog's allowance for starting it.
constexpr int graceMs = 15000;
// A signature check or an extraction of the largest archive allowed.
constexpr int localJobTimeoutMs = 30 * 60 * 1000;
// Caps helper error text, and URLs echoed in refusals, at 1024 characters.
constexpr qsizetype maxErrorLength = 1024;

// A failure the helper reports is its text, kept short.
QString reported(const JobReply &reply)
{
    // An absent or non-string "error" gives an empty string, which callers read as no failure.
    const QString error = reply.result.value(QLatin1String("error")).toString();
    return error.isEmpty() ? QString() : error.left(maxErrorLength);
}

// A failure that comes later, as an answer from the network would.
class LaterFailure final : public Transfer {
public:
    // A zero-delay timer bound to context_ runs report on a later event-loop pass, not inside
    // fetch(). Destroying the transfer destroys context_, and Qt then drops the pending call.
    explicit LaterFailure(std::function<void()> report) { QTimer::singleShot(0, &context_, std::move(report)); }

private:
    QObject context_;
};

} // namespace

HelperUpdateModule::HelperUpdateModule(QString helper, int silenceMs) : helper_(std::move(helper)), silenceMs_(silenceMs) {}

std::unique_ptr<Transfer> HelperUpdateModule::fetch(const QUrl &url, const FetchRules &rules, QIODevice *sink, Received received,
                                                    Finished finished)
{
    // Checked here as well as in the helper: a fetch leaves the feed's host for nothing.
    auto *file = qobject_cast<QFileDevice *>(sink);
    // The checks run in order and the first that fails gives the refusal. Nothing is started for a
    // refused fetch.
    QString refused;
    if (!sameSecureOrigin(url, rules.origin))
        refused = QStringLiteral("%1 is not on the feed's host").arg(url.toString().left(maxErrorLength));
    else if (sink && (!file || file->fileName().isEmpty()))
        refused = QStringLiteral("a download goes to a file");
    else if (rules.maxBytes <= 0)
        refused = QStringLiteral("no size limit");
    if (!refused.isEmpty())
        return std::make_unique<LaterFailure>([finished = std::move(finished), refused] { finished(refused, {}); });

    // maxBytes goes in as a double because JSON numbers are doubles.
    QJsonObject request{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)},
                        {QStringLiteral("origin"), rules.origin.toString(QUrl::FullyEncoded)},
                        {QStringLiteral("authorities"), QString::fromUtf8(rules.authorities)},
                        {QStringLiteral("maxBytes"), double(rules.maxBytes)},
                        {QStringLiteral("stallTimeoutMs"), rules.stallTimeoutMs},
                        {QStringLiteral("totalTimeoutMs"), rules.totalTimeoutMs}};
    if (file)
        request.insert(QStringLiteral("file"), file->fileName());
    // For example, a total time-out of 60000 ms gives the job a deadline of 75000 ms. A total
    // time-out of 0 passes 0.
    const int deadline = rules.totalTimeoutMs > 0 ? rules.totalTimeoutMs + graceMs : 0;
    // The reply-size limit is maxBytes only when the body comes back in memory. With a file, the
    // helper enforces maxBytes through the request.
    auto *job = new FetchJob(helper_, JobRequest{fetch::jobs::get, request, file ? 0 : rules.maxBytes, deadline}, silenceMs_);
    auto transfer = std::make_unique<ObjectTransfer>(job);
    // The helper counts what it received in all; the updater hears each share, never beyond the limit.
    auto counted = std::make_shared<qint64>(0);
    // counted is shared so that every copy of the lambda sees the same running total.
    QObject::connect(job, &FetchJob::progress, job,
                     transfer->guarded([job, counted, limit = rules.maxBytes, received = std::move(received)](qint64 total) {
                         // A total that goes backwards or passes the limit cancels the job. For
                         // example, with a limit of 1000, totals of 300 and 700 report shares of
                         // 300 and 400, and a total of 1200 cancels.
                         if (total < *counted || total > limit) {
                             job->cancel();
                             return;
                         }
                         // std::exchange stores the new total and returns the old one, so the
                         // share is the growth since the last report.
                         const qint64 share = total - std::exchange(*counted, total);
                         // A repeated total gives a share of 0, which is not reported.
                         if (share > 0 && received)
                             received(quint64(share));
                     }));
    QObject::connect(job, &FetchJob::finished, job,
                     transfer->guarded([this, finished = std::move(finished)](const JobReply &reply) {
                         noteVersion(reply.outdated);
                         // With no answer from the helper, the job's own failure text is passed
                         // on.
                         if (!reply.answered())
                             return finished(reply.failure, {});
                         if (const QString error = reported(reply); !error.isEmpty())
                             return finished(error, {});
                         finished({}, reply.body);
                     }));
    return transfer;
}

std::unique_ptr<Transfer> HelperUpdateModule::head(const QUrl &url, const QByteArray &authorities, int timeoutMs, Answered answered)
{
    const QJsonObject request{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)},
                              {QStringLiteral("authorities"), QString::fromUtf8(authorities)},
                              {QStringLiteral("timeoutMs"), timeoutMs}};
    // A HEAD request has no body, so the size limit is 0, and the deadline allows graceMs beyond
    // the request's own time-out.
    auto *job = new FetchJob(helper_, JobRequest{fetch::jobs::head, request, 0, timeoutMs + graceMs}, silenceMs_);
    auto transfer = std::make_unique<ObjectTransfer>(job);
    QObject::connect(job, &FetchJob::finished, job, transfer->guarded([this, answered = std::move(answered)](const JobReply &reply) {
                         noteVersion(reply.outdated);
                         // The status must be a JSON number that is a whole number from 100 to
                         // 599. For example, 404 is passed on, while 404.5, 42 or a string give
                         // nullopt.
                         const QJsonValue status = reply.result.value(QLatin1String("status"));
                         const int code = status.toInt(0);
                         // An HTTP status, or none: not sent, timed out, not HTTP, or the helper failed.
                         if (reply.answered() && status.isDouble() && code >= 100 && code <= 599 && status.toDouble() == code)
                             answered(code);
                         else
                             answered(std::nullopt);
                     }));
    return transfer;
}

SignatureCheck HelperUpdateModule::checkFileSignature(const QString &path, const QByteArray &signature,
                                                      const QByteArray &publicKey) const
{
    // The signature and key travel as base64 text because JSON holds only strings, not raw bytes.
    const QJsonObject request{{QStringLiteral("file"), path},
                              {QStringLiteral("signature"), QString::fromLatin1(signature.toBase64())},
                              {QStringLiteral("publicKey"), QString::fromLatin1(publicKey.toBase64())}};
    // The check waits synchronously with no progress callback, and may take up to 30 minutes.
    const JobReply reply = FetchJob::run(helper_, JobRequest{fetch::jobs::verify, request, 0, localJobTimeoutMs}, {}, silenceMs_);
    noteVersion(reply.outdated);
    if (!reply.answered())
        return SignatureCheck::notChecked;
    const QString name = reply.result.value(QLatin1String("signature")).toString();
    // notChecked is not among the accepted names, so the helper can only name one of these five
    // outcomes. Any other text is logged, cut to 64 characters.
    for (const SignatureCheck check : {SignatureCheck::valid, SignatureCheck::missing, SignatureCheck::invalid,
                                       SignatureCheck::badKey, SignatureCheck::unreadable})
        if (name == signatureCheckName(check))
            return check;
    // Anything else is not an answer; the file is not trusted for it.
    qWarning("The fetch helper's signature check answered \"%s\"", qPrintable(name.left(64)));
    return SignatureCheck::notChecked;
}

std::optional<ExtractFailure> HelperUpdateModule::extract(const QString &archivePath, const QString &folder,
                                                          const ArchiveExtractor::Progress &progress,
                                                          const ExtractionLimits &limits) const
{
    const QJsonObject request{{QStringLiteral("archive"), archivePath},
                              {QStringLiteral("folder"), folder},
                              {QStringLiteral("maxTotalBytes"), double(limits.maxTotalBytes)},
                              {QStringLiteral("maxEntries"), limits.maxEntries}};
    // The helper reports progress in thousandths. For example, 250 reaches the caller as 0.25. A
    // value above 1000 is answered with false, just as when the caller's callback returns false.
    const JobReply reply = FetchJob::run(
        helper_, JobRequest{fetch::jobs::extract, request, 0, localJobTimeoutMs},
        [&progress](qint64 thousandths) {
            return thousandths <= 1000 && (!progress || progress(double(thousandths) / 1000.0));
        },
        silenceMs_);
    noteVersion(reply.outdated);
    // The flag is false when the helper never answered, and true when it answered with an error of
    // its own.
    if (!reply.answered())
        return ExtractFailure{reply.failure, false};
    if (const QString error = reported(reply); !error.isEmpty())
        return ExtractFailure{error, true};
    return std::nullopt;
}

} // namespace vorelo::updates
