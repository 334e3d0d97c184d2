#pragma once
#include <QByteArray>
#include <QString>

namespace vorelo {

// Who may read what is written. ownerOnly: the user alone (0600), for the application's own
// records. document: a file the user saves, which gets the permissions any new file of theirs gets
// (0666 less the umask), while a file it replaces keeps the mode it had.
enum class FileAccess { ownerOnly, document };

// Replaces the file at path whole: a temporary file in the same folder is written, flushed to disk
// and renamed over the old one, then the folder is flushed. A reader sees the old contents or the
// new, never a part. Returns false (with a reason in error) when anything failed; the old file is
// then untouched.
bool replaceFileAtomically(const QString &path, const QByteArray &contents, QString *error = nullptr,
                           FileAccess access = FileAccess::ownerOnly);

} // namespace vorelo
