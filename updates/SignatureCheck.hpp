#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace vorelo::updates {

// Ed25519 over a whole archive: the public key is the raw 32 bytes, a signature the raw 64.
enum class SignatureCheck {
    valid,
    missing,    // the release carries no signature
    invalid,    // it does not verify with the key
    badKey,     // the configured key is not an Ed25519 public key
    unreadable, // the file could not be read
    notChecked, // the check could not run (its helper failed); says nothing of the file
};

// The names the fetch helper reports a check by.
inline QString signatureCheckName(SignatureCheck check)
{
    switch (check) {
    case SignatureCheck::valid:
        return QStringLiteral("valid");
    case SignatureCheck::missing:
        return QStringLiteral("missing");
    case SignatureCheck::invalid:
        return QStringLiteral("invalid");
    case SignatureCheck::badKey:
        return QStringLiteral("badKey");
    case SignatureCheck::unreadable:
        return QStringLiteral("unreadable");
    case SignatureCheck::notChecked:
        break;
    }
    return QStringLiteral("notChecked");
}

SignatureCheck checkSignature(QByteArrayView data, const QByteArray &signature, const QByteArray &publicKey);
// The file is mapped, not read into memory, so large archives cost no heap.
SignatureCheck checkFileSignature(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

} // namespace vorelo::updates
