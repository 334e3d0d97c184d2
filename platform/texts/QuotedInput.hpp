#pragma once
#include <QString>

namespace vorelo {

// Characters of caller input shown in a message at most; longer input is cut and ends in "…".
inline constexpr qsizetype quotedInputLength = 40;

// Caller input (a command-line argument, a D-Bus argument) made safe to quote in a message: cut to
// quotedInputLength characters, and every control, line-breaking or bidirectional formatting
// character written as \u{…}, so nothing a caller sends can move the cursor, recolour a terminal
// or reorder the text around it.
QString quotedInput(const QString &input);

} // namespace vorelo
