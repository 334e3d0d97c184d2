#pragma once
#include <QByteArray>
#include <QString>

namespace vorelo {

// Replaces the file at path whole: a temporary file in the same folder is written, flushed to disk
// and renamed over the old one, then the folder is flushed. A reader sees the old contents or the
// new, never a part. Returns false (with a reason in error) when anything failed; the old file is
// then untouched.
bool replaceFileAtomically(const QString &path, const QByteArray &contents, QString *error = nullptr);

} // namespace vorelo
