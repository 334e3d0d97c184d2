/*
 * Wraps one OpenSSL Ed25519 key for tests. generate makes a fresh key, and buildTestKey reads the
 * repository PEM key from under VORELO_SOURCE_DIR. publicKey, sign and signFile then give raw key
 * and signature bytes. The key sits in a shared_ptr freed with EVP_PKEY_free, so copies of a
 * TestSigningKey share one key.
 */
#include "updates/tests/TestSigning.hpp"

#include <QFile>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>

namespace vorelo::updates::testing {

TestSigningKey TestSigningKey::generate()
{
    TestSigningKey k;
    k.key_.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    if (!k.key_)
        throw std::runtime_error("cannot make an Ed25519 key");
    return k;
}

TestSigningKey TestSigningKey::buildTestKey()
{
    QFile file(qEnvironmentVariable("VORELO_SOURCE_DIR") + QStringLiteral("/updates/tests/keys/test-release-key.pem"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the test release key");
    const QByteArray pem = file.readAll();
    // The PEM bytes are parsed from memory; the BIO is freed on scope exit, also when parsing
    // fails and the function throws.
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    TestSigningKey k;
    k.key_.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!k.key_)
        throw std::runtime_error("cannot parse the test release key");
    return k;
}

QByteArray TestSigningKey::publicKey() const
{
    // Ed25519 public keys are 32 bytes, so the buffer is sized up front; length is passed in and
    // written back.
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char *>(raw.data()), &length);
    return raw;
}

QByteArray TestSigningKey::sign(QByteArrayView data) const
{
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 signs the whole message in one pass with no separate digest, so the digest argument
    // is null.
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
    // An empty view may have a null data pointer, so a valid address with length zero is passed
    // instead.
    static const unsigned char empty = 0;
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                   data.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(data.data()), size_t(data.size()));
    return signature;
}

QByteArray TestSigningKey::signFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file to sign");
    // The whole file is read into memory and signed as one message.
    return sign(file.readAll());
}

} // namespace vorelo::updates::testing
