#pragma once
#include "updates/UpdateModule.hpp"

#include <atomic>

namespace vorelo::updates {

// The updater's work done by the fetch helper: each fetch, HEAD request, signature check and
// extraction is one job of its own helper process, which ends with it (cancelling a transfer ends
// it at once). What the helper answers is checked here: a fetch stays on the feed's host and within
// its size; a helper that fails (missing, crashed, hung, garbled, of another protocol version) fails
// the job as an unreachable server would.
class HelperUpdateModule final : public UpdateModule {
public:
    // helper: the program to run; silenceMs: how long it may say nothing before it counts as hung.
    explicit HelperUpdateModule(QString helper, int silenceMs = 10000);

    std::unique_ptr<Transfer> fetch(const QUrl &url, const FetchRules &rules, QIODevice *sink, Received received,
                                    Finished finished) override;
    std::unique_ptr<Transfer> head(const QUrl &url, const QByteArray &authorities, int timeoutMs, Answered answered) override;
    SignatureCheck checkFileSignature(const QString &path, const QByteArray &signature, const QByteArray &publicKey) const override;
    std::optional<ExtractFailure> extract(const QString &archivePath, const QString &folder,
                                          const ArchiveExtractor::Progress &progress, const ExtractionLimits &limits) const override;
    bool outdated() const override { return outdated_; }

    const QString &helper() const { return helper_; }

private:
    // Notes whether the helper that answered is of this program's protocol.
    void noteVersion(bool outdated) const { outdated_ = outdated; }

    QString helper_;
    int silenceMs_;
    mutable std::atomic<bool> outdated_{false};
};

} // namespace vorelo::updates
