#pragma once
#include <QString>
#include <array>
#include <optional>

namespace vorelo {

// How long the Pause action pauses reminders. The raw values are the case names and are what
// callers send over the bus and on the command line.
enum class PauseLength { thirtyMinutes, oneHour, twoHours, untilTomorrow, untilResumed };

namespace pauselength {

// Every case, in declaration order.
inline constexpr std::array<PauseLength, 5> allCases = {PauseLength::thirtyMinutes, PauseLength::oneHour,
                                                        PauseLength::twoHours, PauseLength::untilTomorrow,
                                                        PauseLength::untilResumed};

QString rawValue(PauseLength length);
// Exactly the five raw values, case-sensitive; none for anything else.
std::optional<PauseLength> fromRawValue(const QString &raw);

// The localized refusal of a raw value that names no case.
QString unknownRawValueMessage(const QString &raw);

// Localized names.
QString typeDisplayName();
QString caseDisplayName(PauseLength length);

// Minutes for pause(minutes:); none for the two cases that are not a number of minutes.
std::optional<qint64> minutes(PauseLength length);

} // namespace pauselength
} // namespace vorelo
