#pragma once
#include "platform/formats/LocaleFormats.hpp"

#include <QString>

namespace vorelo {

// A whole number of minutes as a short duration in the user's locale; always in minutes, so
// 90 stays "90 min".
QString minutesText(qint64 minutes, UnitWidth width);
// A whole number of hours, narrow ("3h"); never shows minutes.
QString hoursText(qint64 hours);

} // namespace vorelo
