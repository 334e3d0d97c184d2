#pragma once
#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>

namespace vorelo::testing {

// A certificate authority made for one test run and a server certificate it signed for 127.0.0.1
// and localhost. Only a client told to trust `authority` accepts the server.
struct TestCertificate {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    QByteArray authorityPem() const { return authority.toPem(); }

    // Made once per process (key generation is the slow part) and shared.
    static const TestCertificate &shared();
};

} // namespace vorelo::testing
