#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace vorelo::updates::testing {

// An Ed25519 key pair for tests: made fresh, or read from the test key the test builds trust.
class TestSigningKey {
public:
    static TestSigningKey generate();
    // tests/keys/test-release-key.pem, the key a VORELO_UPDATE_TESTING build accepts.
    static TestSigningKey buildTestKey();

    QByteArray publicKey() const; // raw 32 bytes
    QByteArray sign(QByteArrayView data) const; // raw 64 bytes
    QByteArray signFile(const QString &path) const;

private:
    std::shared_ptr<EVP_PKEY> key_;
};

} // namespace vorelo::updates::testing
