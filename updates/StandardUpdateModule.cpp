// The updater's work as linked code: fetches through Qt Network, signatures through OpenSSL, archives
// through libarchive. The fetch helper runs it for the program; tests link it in.
#include "updates/ObjectTransfer.hpp"
#include "updates/SecureFetch.hpp"
#include "updates/UpdateModule.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>

namespace vorelo::updates {

namespace {

// Builds the TLS settings for a request: the system's default trust, plus any certificates parsed
// from the PEM or DER data in authorities.
QSslConfiguration tlsWith(const QByteArray &authorities)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Empty authorities leave the default configuration untouched, so only the system's usual
    // certificate authorities are trusted.
    if (!authorities.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromData(authorities));
    return tls;
}

class StandardUpdateModule final : public UpdateModule {
public:
    // Wraps a SecureFetch in an ObjectTransfer handed back to the caller; progress and the final
    // result reach the caller only through the guarded callbacks below.
    std::unique_ptr<Transfer> fetch(const QUrl &url, const FetchRules &rules, QIODevice *sink, Received received,
                                    Finished finished) override
    {
        SecureFetch::Rules r;
        r.origin = rules.origin;
        r.tls = tlsWith(rules.authorities);
        r.stallTimeoutMs = rules.stallTimeoutMs;
        r.totalTimeoutMs = rules.totalTimeoutMs;
        auto *work = new SecureFetch(network(), url, r, rules.maxBytes, sink);
        auto transfer = std::make_unique<ObjectTransfer>(work);
        // Both connections use work as the context object, so they are cut when the fetch object
        // is destroyed.
        QObject::connect(work, &SecureFetch::received, work,
                         transfer->guarded([received = std::move(received)](quint64 bytes) {
                             // A progress callback is optional, but finished is called without a
                             // check and must be set.
                             if (received)
                                 received(bytes);
                         }));
        QObject::connect(work, &SecureFetch::finished, work,
                         transfer->guarded([work, finished = std::move(finished)](const QString &error) {
                             // The body is passed along with the error text, whatever that text
                             // is.
                             finished(error, work->body());
                         }));
        return transfer;
    }

    std::unique_ptr<Transfer> head(const QUrl &url, const QByteArray &authorities, int timeoutMs, Answered answered) override
    {
        QNetworkRequest request(url);
        request.setSslConfiguration(tlsWith(authorities));
        // Cache use is turned off in both directions, so each probe reaches the server and its
        // answer is not stored.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // The transfer timeout ends a request that has gone timeoutMs milliseconds without data;
        // the reply then finishes with no HTTP status.
        request.setTransferTimeout(timeoutMs);
        QNetworkReply *reply = network().head(request);
        auto transfer = std::make_unique<ObjectTransfer>(reply);
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         transfer->guarded([reply, answered = std::move(answered)] {
                             // No status: not sent, timed out, or not an HTTP answer.
                             const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                             // A 301 answer, for example, yields 301, and a failed connection
                             // yields nullopt.
                             answered(status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt);
                         }));
        return transfer;
    }

    SignatureCheck checkFileSignature(const QString &path, const QByteArray &signature, const QByteArray &publicKey) const override
    {
        return updates::checkFileSignature(path, signature, publicKey);
    }

    std::optional<ExtractFailure> extract(const QString &archivePath, const QString &folder,
                                          const ArchiveExtractor::Progress &progress, const ExtractionLimits &limits) const override
    {
        // Any failure from the extractor is wrapped with its second field set to true; success
        // gives nullopt.
        if (const auto failed = ArchiveExtractor::extract(archivePath, folder, progress, limits))
            return ExtractFailure{*failed, true};
        return std::nullopt;
    }

private:
    // Made on the main thread at the first request and kept for the life of the process, like the
    // updater that uses it.
    QNetworkAccessManager &network()
    {
        // Created lazily on first use rather than at static construction.
        if (!network_)
            network_ = new QNetworkAccessManager;
        return *network_;
    }

    QNetworkAccessManager *network_ = nullptr;
};

} // namespace

// The function-local static is built on the first call, and C++ makes that first construction
// thread-safe; every later call returns the same module.
UpdateModule &UpdateModule::linked()
{
    static StandardUpdateModule module;
    return module;
}

} // namespace vorelo::updates
