#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vorelo::updates {

// Ed25519 over a whole archive: the public key is the raw 32 bytes, a signature the raw 64.
enum class SignatureCheck {
    valid,
    missing,    // the release carries no signature
    invalid,    // it does not verify with the key
    badKey,     // the configured key is not an Ed25519 public key
    unreadable, // the file could not be read
};

SignatureCheck checkSignature(QByteArrayView data, const QByteArray &signature, const QByteArray &publicKey);
// The file is mapped, not read into memory, so large archives cost no heap.
SignatureCheck checkFileSignature(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

} // namespace vorelo::updates
