// The updater's module: fetches through Qt Network, signatures through OpenSSL, archives through
// libarchive. The program loads it as the module "updates" (UpdatesModuleEntry.cpp); tests link it in.
#include "updates/SecureFetch.hpp"
#include "updates/UpdateModule.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>

namespace vorelo::updates {

namespace {

QSslConfiguration tlsWith(const QByteArray &authorities)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!authorities.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromData(authorities));
    return tls;
}

// Owns the object doing the work. A callback may drop the handle; the object then goes once its own
// signal is over, for Qt must not delete an object that is emitting.
class ObjectTransfer final : public Transfer {
public:
    explicit ObjectTransfer(QObject *work) : work_(work) {}
    ~ObjectTransfer() override
    {
        if (!work_)
            return;
        work_->disconnect();
        if (*calls_ > 0)
            work_->deleteLater();
        else
            delete work_.data();
    }

    // Counts the callbacks under way while `call` runs.
    template <typename Call> auto guarded(Call call) const
    {
        return [calls = calls_, call = std::move(call)](const auto &...args) -> void {
            ++*calls;
            call(args...);
            --*calls;
        };
    }

private:
    QPointer<QObject> work_;
    std::shared_ptr<int> calls_ = std::make_shared<int>(0);
};

class StandardUpdateModule final : public UpdateModule {
public:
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
        QObject::connect(work, &SecureFetch::received, work,
                         transfer->guarded([received = std::move(received)](quint64 bytes) {
                             if (received)
                                 received(bytes);
                         }));
        QObject::connect(work, &SecureFetch::finished, work,
                         transfer->guarded([work, finished = std::move(finished)](const QString &error) {
                             finished(error, work->body());
                         }));
        return transfer;
    }

    std::unique_ptr<Transfer> head(const QUrl &url, const QByteArray &authorities, int timeoutMs, Answered answered) override
    {
        QNetworkRequest request(url);
        request.setSslConfiguration(tlsWith(authorities));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setTransferTimeout(timeoutMs);
        QNetworkReply *reply = network().head(request);
        auto transfer = std::make_unique<ObjectTransfer>(reply);
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         transfer->guarded([reply, answered = std::move(answered)] {
                             // No status: not sent, timed out, or not an HTTP answer.
                             const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                             answered(status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt);
                         }));
        return transfer;
    }

    SignatureCheck checkFileSignature(const QString &path, const QByteArray &signature, const QByteArray &publicKey) const override
    {
        return updates::checkFileSignature(path, signature, publicKey);
    }

    std::optional<QString> extract(const QString &archivePath, const QString &folder, const ArchiveExtractor::Progress &progress,
                                   const ExtractionLimits &limits) const override
    {
        return ArchiveExtractor::extract(archivePath, folder, progress, limits);
    }

private:
    // Made on the main thread at the first request and kept for the life of the process, like the
    // updater that uses it.
    QNetworkAccessManager &network()
    {
        if (!network_)
            network_ = new QNetworkAccessManager;
        return *network_;
    }

    QNetworkAccessManager *network_ = nullptr;
};

} // namespace

UpdateModule &UpdateModule::linked()
{
    static StandardUpdateModule module;
    return module;
}

} // namespace vorelo::updates
