/*
 * One switch pairs each pause length with its raw name and its translatable display key. Raw
 * values, parsing, the refusal message, localized names and minute counts are all derived from
 * that pairing and from allCases.
 */
#include "app/intents/PauseLength.hpp"

#include "platform/texts/QuotedInput.hpp"
#include "platform/texts/Texts.hpp"

#include <QStringList>
#include <map>

namespace vorelo::pauselength {

namespace {

struct CaseInfo {
    const char *raw;
    const char *displayKey;
};

// The raw name and the display key of each case sit side by side here. The trailing return gives
// empty strings only for a value outside the five cases.
constexpr CaseInfo info(PauseLength length)
{
    switch (length) {
    case PauseLength::thirtyMinutes:
        return {"thirtyMinutes", QT_TRANSLATE_NOOP("Vorelo", "30 minutes")};
    case PauseLength::oneHour:
        return {"oneHour", QT_TRANSLATE_NOOP("Vorelo", "1 hour")};
    case PauseLength::twoHours:
        return {"twoHours", QT_TRANSLATE_NOOP("Vorelo", "2 hours")};
    case PauseLength::untilTomorrow:
        return {"untilTomorrow", QT_TRANSLATE_NOOP("Vorelo", "Until tomorrow morning")};
    case PauseLength::untilResumed:
        return {"untilResumed", QT_TRANSLATE_NOOP("Vorelo", "Until I resume")};
    }
    return {"", ""};
}

} // namespace

QString rawValue(PauseLength length)
{
    return QString::fromLatin1(info(length).raw);
}

std::optional<PauseLength> fromRawValue(const QString &raw)
{
    // This is a linear, exact and case-sensitive search over the five cases, so "OneHour" or an
    // empty string finds nothing.
    for (PauseLength length : allCases)
        if (raw == QLatin1String(info(length).raw))
            return length;
    return std::nullopt;
}

QString unknownRawValueMessage(const QString &raw)
{
    QStringList known;
    for (PauseLength l : allCases)
        known << rawValue(l);
    // The caller's text goes through quotedInput before it is shown. The known values follow
    // declaration order: "thirtyMinutes, oneHour, twoHours, untilTomorrow, untilResumed".
    return text("Unknown pause length \"%@\". Use one of: %@.", {quotedInput(raw), known.join(QLatin1String(", "))});
}

QString typeDisplayName()
{
    return text("Pause Length");
}

QString caseDisplayName(PauseLength length)
{
    // Built once, in the language in force at first use, and kept for the life of the process.
    static const std::map<PauseLength, QString> names = [] {
        std::map<PauseLength, QString> m;
        for (PauseLength l : allCases)
            m.emplace(l, text(info(l).displayKey));
        return m;
    }();
    // at throws for a value outside the five cases.
    return names.at(length);
}

std::optional<qint64> minutes(PauseLength length)
{
    switch (length) {
    case PauseLength::thirtyMinutes:
        return 30;
    case PauseLength::oneHour:
        return 60;
    case PauseLength::twoHours:
        return 120;
    case PauseLength::untilTomorrow:
    case PauseLength::untilResumed:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vorelo::pauselength
