/*
 * Runs one job in a separate fetch-helper process: it starts the helper with the protocol version
 * and job name, writes the compact JSON request to its input, and reads its output through a
 * ReplyReader. Two single-shot timers bound the job: silence_, restarted by each chunk read, and
 * deadline_ for the whole job. Every outcome goes through finish(), which acts once, stops both
 * timers and the helper, and posts finished queued. run() wraps a job in a local event loop whose
 * progress and wanted callbacks may cancel it.
 */
#include "fetch/FetchJob.hpp"

#include "fetch/FetchProtocol.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QThread>
#include <utility>

Q_LOGGING_CATEGORY(lcFetch, "vorelo.fetch")

namespace vorelo::fetch {

// Every connection is made before start(), so a start failure reported during start() already
// reaches finish().
FetchJob::FetchJob(const QString &helper, JobRequest request, int silenceMs, QObject *parent)
    : QObject(parent), helper_(helper), job_(request.job), process_(new QProcess(this)),
      reader_(std::make_unique<ReplyReader>(request.maxBodyBytes))
{
    silence_.setSingleShot(true);
    deadline_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, [this] {
        finish({QStringLiteral("the fetch helper said nothing for %1 ms").arg(silence_.interval()), false, {}, {}});
    });
    connect(&deadline_, &QTimer::timeout, this, [this, total = request.totalTimeoutMs] {
        finish({QStringLiteral("the fetch helper's job took longer than %1 ms").arg(total), false, {}, {}});
    });
    connect(process_, &QProcess::readyReadStandardOutput, this, &FetchJob::readOutput);
    connect(process_, &QProcess::finished, this, &FetchJob::exited);
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish({QStringLiteral("cannot start the fetch helper %1: %2").arg(helper_, process_->errorString()), false, {}, {}});
    });

    const QByteArray input = QJsonDocument(request.request).toJson(QJsonDocument::Compact);
    // Failing here still posts finished queued, so a receiver connected after construction, as in
    // run(), still gets it.
    if (helper_.isEmpty() || input.size() > maxRequestBytes) {
        finish({helper_.isEmpty() ? QStringLiteral("there is no fetch helper") : QStringLiteral("the request is too large"),
                false, {}, {}});
        return;
    }
    // Its messages for the log are ours; its answer is read here. No shell: the arguments as they are.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(helper_, {QStringLiteral("--protocol"), QString::number(protocolVersion), request.job});
    // A FailedToStart reported during start() has already finished the job; nothing is written
    // then.
    if (done_)
        return;
    process_->write(input);
    process_->closeWriteChannel();
    // A busy machine may take a while to load a program: its first word may come later.
    silence_.start(qMax(silenceMs, firstWordMs));
    silenceMs_ = silenceMs;
    // A total of zero or less sets no deadline.
    if (request.totalTimeoutMs > 0)
        deadline_.start(request.totalTimeoutMs);
}

FetchJob::~FetchJob()
{
    // done_ first, so nothing is emitted while the job is torn down; the helper is killed without
    // grace.
    done_ = true;
    stopHelper(false);
}

void FetchJob::cancel()
{
    // Marks the failure as wanted, so finish() logs no warning for it.
    cancelled_ = true;
    finish({QStringLiteral("cancelled"), false, {}, {}});
}

void FetchJob::readOutput()
{
    // Reads in 64 KiB chunks; each chunk restarts the silence timer at the normal interval.
    while (!done_ && process_->bytesAvailable() > 0) {
        const QByteArray chunk = process_->read(64 * 1024);
        silence_.start(silenceMs_);
        reader_->read(chunk, [this](qint64 value) {
            if (!done_)
                emit progress(value);
        });
        if (reader_->state() == ReplyReader::State::failed) {
            finish({reader_->failure(), reader_->outdated(), {}, {}});
            return;
        }
        // The answer is whole: a helper slow to go after it takes nothing from it.
        if (reader_->state() == ReplyReader::State::finished) {
            // answered = true gives the helper exitGraceMs to leave on its own before it is
            // killed.
            finish({{}, false, reader_->result(), reader_->body()}, true);
            return;
        }
        if (!done_)
            emit spoke();
    }
}

void FetchJob::exited(int code, QProcess::ExitStatus status)
{
    if (done_)
        return;
    // Output still buffered when the exit is reported is read first; it may complete the reply.
    readOutput();
    if (done_)
        return;
    // Tells the reader no more input comes, then judges the exit: an abnormal exit, a non-zero
    // status (with at most 512 characters of the reply's "error" text), then an incomplete reply.
    reader_->end();
    if (status != QProcess::NormalExit)
        return finish({QStringLiteral("the fetch helper stopped abnormally (killed or crashed)"), false, {}, {}});
    if (code != 0)
        return finish({QStringLiteral("the fetch helper exited with status %1%2")
                           .arg(code)
                           .arg(reader_->result().contains(QLatin1String("error"))
                                    ? QStringLiteral(": ") + reader_->result().value(QLatin1String("error")).toString().left(512)
                                    : QString()),
                       false, {}, {}});
    if (reader_->state() != ReplyReader::State::finished)
        return finish({reader_->failure(), reader_->outdated(), {}, {}});
    finish({{}, false, reader_->result(), reader_->body()});
}

void FetchJob::stopHelper(bool answered)
{
    if (!process_ || process_->state() == QProcess::NotRunning)
        return;
    // Disconnected first, so exited and readOutput no longer run for this job.
    process_->disconnect(this);
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) {
        // The screen's thread never waits for a helper: it is reaped when its end is reported, and
        // with the application at the latest.
        QProcess *process = std::exchange(process_, nullptr);
        // Parented to the application so the process outlives this job and is deleted once its end
        // is reported.
        process->setParent(app);
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        if (answered)
            QTimer::singleShot(exitGraceMs, process, [process] { process->kill(); });
        else
            process->kill();
        return;
    }
    // Another thread may end before the helper's end is reported: it waits here. SIGKILL cannot be
    // refused, so the wait after it is the kernel's.
    if (!answered || !process_->waitForFinished(exitGraceMs)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

void FetchJob::finish(JobReply reply, bool answered)
{
    if (done_)
        return;
    // Set before stopHelper, so signals raised while stopping are ignored by the done_ checks.
    done_ = true;
    silence_.stop();
    deadline_.stop();
    stopHelper(answered);
    if (!reply.answered() && !cancelled_)
        qCWarning(lcFetch).noquote() << "The fetch helper's job" << job_ << "failed:" << reply.failure;
    // Queued: the receiver may drop this job, which must not happen inside QProcess's own signals.
    QMetaObject::invokeMethod(this, [this, reply = std::move(reply)] { emit finished(reply); }, Qt::QueuedConnection);
}

// Blocks the calling thread in a local event loop until finished arrives. A false return from
// progress, checked on each progress value, or from wanted, checked after each chunk that did not
// end the job, cancels it.
JobReply FetchJob::run(const QString &helper, const JobRequest &request, const std::function<bool(qint64)> &progress,
                       int silenceMs, const std::function<bool()> &wanted)
{
    QEventLoop loop;
    JobReply reply;
    FetchJob job(helper, request, silenceMs);
    connect(&job, &FetchJob::progress, &loop, [&](qint64 value) {
        if (progress && !progress(value))
            job.cancel();
    });
    connect(&job, &FetchJob::spoke, &loop, [&] {
        if (wanted && !wanted())
            job.cancel();
    });
    connect(&job, &FetchJob::finished, &loop, [&](const JobReply &r) {
        reply = r;
        loop.quit();
    });
    // Returns only through the queued finished, so quit() is always called from inside exec().
    loop.exec();
    return reply;
}

} // namespace vorelo::fetch
