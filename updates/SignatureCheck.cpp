/*
 * Verifies Ed25519 signatures with OpenSSL, either over bytes in memory or over a file mapped into
 * memory. Input sizes are checked before OpenSSL is used: a key of the wrong length is badKey, an
 * empty signature is missing and one of the wrong length is invalid.
 */
#include "updates/SignatureCheck.hpp"

#include <QFile>
#include <memory>
#include <openssl/evp.h>

namespace vorelo::updates {

namespace {
constexpr int publicKeyBytes = 32;
constexpr int signatureBytes = 64;
} // namespace

SignatureCheck checkSignature(QByteArrayView data, const QByteArray &signature, const QByteArray &publicKey)
{
    // The key is checked first, so a misconfigured key is reported as badKey even for an unsigned
    // release.
    if (publicKey.size() != publicKeyBytes)
        return SignatureCheck::badKey;
    if (signature.isEmpty())
        return SignatureCheck::missing;
    if (signature.size() != signatureBytes)
        return SignatureCheck::invalid;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    if (!key)
        return SignatureCheck::badKey;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return SignatureCheck::badKey;
    // Ed25519 signs the message itself, so it is handed over whole.
    static const unsigned char empty = 0;
    // An empty view may carry a null data pointer, so the address of a static byte is passed
    // instead, with a length of 0.
    const auto *bytes = data.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(data.data());
    const int verified = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                          size_t(signature.size()), bytes, size_t(data.size()));
    // Every result other than 1, OpenSSL errors included, counts as invalid.
    return verified == 1 ? SignatureCheck::valid : SignatureCheck::invalid;
}

SignatureCheck checkFileSignature(const QString &path, const QByteArray &signature, const QByteArray &publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SignatureCheck::unreadable;
    // An empty file cannot be mapped, so it is verified as empty data instead.
    if (file.size() == 0)
        return checkSignature({}, signature, publicKey);
    uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return SignatureCheck::unreadable;
    const SignatureCheck result = checkSignature(QByteArrayView(mapped, file.size()), signature, publicKey);
    file.unmap(mapped);
    return result;
}

} // namespace vorelo::updates
