/*
 * Builds with OpenSSL a fresh P-256 key pair for a certificate authority and one for a server, a
 * self-signed authority certificate and a server certificate it signs, then hands all three to Qt
 * as PEM text. Key and Cert own the OpenSSL objects through Free, so they are freed on every exit,
 * including an exception thrown by check. check turns any failed step into an exception naming
 * that step. shared keeps a single result per process in a function-local static.
 */
#include "tests/support/TestCertificate.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace vorelo::testing {

namespace {

// One deleter with an overload for each OpenSSL type held in a unique_ptr here.
struct Free {
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(BIO *p) const { BIO_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;

void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The issuer is given so extensions that refer to the signer can be built. The subject key
    // identifier "hash" is taken from the certificate's public key, so makeCertificate sets the
    // key before adding extensions.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext, "extension");
    // X509_add_ext stores a copy, so the local extension is freed right after.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert makeCertificate(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey, long serial)
{
    Cert cert(X509_new());
    check(cert != nullptr, "new");
    // Version value 2 encodes X.509 v3, the version that carries extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour in the past, so a clock slightly behind still accepts it, until seven
    // days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    // With no issuer the certificate is self-signed: issuer name equals subject name, and the
    // caller passes the certificate's own key as issuerKey.
    X509 *signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (!issuer) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "sign");
    return cert;
}

QByteArray pem(X509 *cert)
{
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The pointer refers into the BIO's memory; QByteArray copies it before the BIO is freed at
    // scope end.
    return QByteArray(data, int(size));
}

QByteArray pem(EVP_PKEY *key)
{
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

TestCertificate make()
{
    Key caKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    check(caKey && serverKey, "key");
    Cert ca = makeCertificate(caKey.get(), "Vorelo test authority", nullptr, caKey.get(), 1);
    Cert server = makeCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2);
    TestCertificate out;
    out.authority = QSslCertificate(pem(ca.get()));
    out.server = QSslCertificate(pem(server.get()));
    // QSslKey defaults to a private key, matching the PEM written above.
    out.serverKey = QSslKey(pem(serverKey.get()), QSsl::Ec);
    // Qt reports a PEM it cannot parse as a null object, so a bad import fails here rather than
    // later in a handshake.
    check(!out.authority.isNull() && !out.server.isNull() && !out.serverKey.isNull(), "Qt import");
    return out;
}

} // namespace

const TestCertificate &TestCertificate::shared()
{
    // A function-local static is initialised once even with several threads; if make throws, the
    // next call tries again.
    static const TestCertificate certificate = make();
    return certificate;
}

} // namespace vorelo::testing
