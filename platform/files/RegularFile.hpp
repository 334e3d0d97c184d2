#pragma once
#include "platform/files/FileCalls.hpp"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vorelo {

// What reading a user's file gave.
struct RegularFileRead {
    enum class Outcome {
        read,       // bytes hold the whole file
        missing,    // nothing there (or a link to nothing)
        notRegular, // a folder, FIFO, socket or device: never opened for reading
        tooLarge,   // above the reader's bound: left unread
        failed,     // there, but it could not be read (error holds errno)
    };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    int error = 0;
};

// Reads a regular file (a symbolic link is followed) of at most maxBytes without ever blocking:
// what is not a regular file is refused before it is opened, and the open itself cannot wait on
// a FIFO or a device swapped in meanwhile.
RegularFileRead readRegularFile(const QString &path, qint64 maxBytes, FileCalls &calls = FileCalls::system());

} // namespace vorelo
