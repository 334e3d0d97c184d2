#pragma once
#include "platform/files/FileCalls.hpp"

#include <QByteArray>
#include <QString>

namespace vorelo {

// Who may read what is written. ownerOnly: the user alone (0600), for the application's own
// records. document: a file the user saves, which gets the permissions any new file of theirs gets
// (0666 less the umask), while a file it replaces keeps the mode it had.
enum class FileAccess { ownerOnly, document };

// Replaces the file at path whole: a temporary file in the same folder is written, flushed to disk
// and renamed over the old one, then the folder is flushed. A reader sees the old contents or the
// new, never a part. When path is a symbolic link, the file it leads to is replaced and the link
// stays. Returns false (with the reason, for the user, in error) when anything failed; the old
// file is then untouched and no temporary file is left.
bool replaceFileAtomically(const QString &path, const QByteArray &contents, QString *error = nullptr,
                           FileAccess access = FileAccess::ownerOnly, FileCalls &calls = FileCalls::system());

// The file a write to path lands in: path itself, or where its chain of symbolic links ends (which
// need not exist yet). Empty when the chain loops or is too long.
QString writeTarget(const QString &path);

// Removes the temporary files of path that killed writers left. A writer holds a lock on its
// temporary file from creation to rename, so a file still being written is never touched; files
// younger than a minute are left too.
void removeStaleTemporaryFiles(const QString &path);

} // namespace vorelo
