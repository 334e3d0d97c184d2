#pragma once
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <memory>

namespace vorelo::fetch {

class ReplyReader;

// One job for the fetch helper: its name, its request and what its answer may hold.
struct JobRequest {
    QString job;
    QJsonObject request;
    // The largest body the result may carry.
    qint64 maxBodyBytes = 0;
    // The whole job ends after this long; 0: for as long as the helper keeps speaking.
    int totalTimeoutMs = 0;
};

struct JobReply {
    // Empty when the helper ran the job and answered by the protocol; else why not (for the log).
    QString failure;
    // The installed helper speaks another protocol version: it was upgraded beside this program,
    // and only a restart brings the two together again.
    bool outdated = false;
    QJsonObject result;
    QByteArray body;

    bool answered() const { return failure.isEmpty(); }
};

// Runs one job in the fetch helper, a program started for it and ended with it. A helper that is
// missing, crashes, exits with an error, says nothing for silenceMs, outlasts the job's time or
// breaks the protocol before its answer is whole fails the job; the helper is then ended at once.
// A whole answer is the job's answer, however the helper goes after it: it has exitGraceMs to end
// by itself, then it is ended. On the application's thread nothing waits for a helper to go: it is
// reaped when its end is reported, or with the application.
class FetchJob : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultSilenceMs = 10000;
    // How long a helper may take to say its first word.
    static constexpr int firstWordMs = 30000;
    // How long a helper that has answered may take to end by itself.
    static constexpr int exitGraceMs = 2000;

    // Starts at once; finished() comes later, on this thread, once.
    FetchJob(const QString &helper, JobRequest request, int silenceMs = defaultSilenceMs, QObject *parent = nullptr);
    // Ends a helper still at work; nothing more is reported.
    ~FetchJob() override;

    // Ends the job and its helper; finished() reports "cancelled".
    void cancel();

    // Runs the job to its end on this thread (any thread with an event dispatcher). progress
    // returning false cancels it, and so does wanted, asked whenever the helper speaks.
    static JobReply run(const QString &helper, const JobRequest &request,
                        const std::function<bool(qint64)> &progress = {}, int silenceMs = defaultSilenceMs,
                        const std::function<bool()> &wanted = {});

signals:
    // A progress line's value.
    void progress(qint64 value);
    // The helper said something (at least once a second while it works).
    void spoke();
    void finished(const vorelo::fetch::JobReply &reply);

private:
    void readOutput();
    void exited(int code, QProcess::ExitStatus status);
    // answered: the helper said all it had to; it may still be on its way out.
    void finish(JobReply reply, bool answered = false);
    void stopHelper(bool answered);

    QString helper_;
    QString job_;
    QProcess *process_; // ours until it is handed over to be reaped
    QTimer silence_;
    QTimer deadline_;
    std::unique_ptr<ReplyReader> reader_;
    int silenceMs_ = defaultSilenceMs;
    bool done_ = false;
    bool cancelled_ = false;
};

} // namespace vorelo::fetch
