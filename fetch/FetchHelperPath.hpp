#pragma once
#include <QString>

namespace vorelo::fetch {

// Where the fetch helper is installed as seen from the programs' bin/ folder: the same in every
// prefix (/usr, /usr/local, ~/.local) and in every release folder of an updated install.
QString helperFromPrograms();
// The helper of the programs in programFolder.
QString helperBeside(const QString &programFolder);
// The running program's helper, found from where the program started. Main asks once at start;
// later answers are that one.
QString helperOfThisProgram();

} // namespace vorelo::fetch
