/*
 * Formats durations, numbers, percentages and times of day for one ICU locale name and an optional
 * time zone id. Every call builds a fresh ICU number formatter or date format from those two
 * stored strings. Number output goes through the formatted helpers, which fall back to Qt's plain
 * digits on an ICU error, while dateText gives an empty string when its format cannot be built.
 */
#include "platform/formats/LocaleFormats.hpp"

#include "platform/texts/Texts.hpp"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace vorelo {

namespace {

namespace number = icu::number;

QString toQString(const icu::UnicodeString &s)
{
    // UnicodeString and QString both hold UTF-16 code units, so the buffer is copied across as it
    // is, with no conversion.
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

icu::Locale icuLocale(const QString &name)
{
    return icu::Locale(name.toUtf8().constData());
}

UNumberUnitWidth icuWidth(UnitWidth width)
{
    switch (width) {
    case UnitWidth::narrow:
        return UNUM_UNIT_WIDTH_NARROW;
    case UnitWidth::abbreviated:
        return UNUM_UNIT_WIDTH_SHORT;
    case UnitWidth::wide:
        break;
    }
    // wide, and any value outside the enum, gives the full unit name.
    return UNUM_UNIT_WIDTH_FULL_NAME;
}

QString formatted(const number::LocalizedNumberFormatter &formatter, double value)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    // On an ICU error the value comes back as unlocalised QString::number text rather than empty.
    return U_SUCCESS(status) ? toQString(text) : QString::number(value);
}

// Integer amounts go through formatInt, so a qint64 is never narrowed to double first.
QString formatted(const number::LocalizedNumberFormatter &formatter, qint64 value)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatInt(value, status).toString(status);
    return U_SUCCESS(status) ? toQString(text) : QString::number(value);
}

} // namespace

LocaleFormats::LocaleFormats(QString icuLocaleName, QString timeZoneId)
    : locale_(std::move(icuLocaleName)), timeZone_(std::move(timeZoneId))
{
}

LocaleFormats LocaleFormats::current()
{
    // No zone id is passed, so times follow the system's zone.
    return LocaleFormats(textLocale().icuName());
}

QString LocaleFormats::minutes(qint64 minutes, UnitWidth width) const
{
    // Minutes stay minutes at any amount: 90 gives "90 min", never hours.
    return formatted(number::NumberFormatter::withLocale(icuLocale(locale_))
                         .unit(icu::MeasureUnit::getMinute())
                         .unitWidth(icuWidth(width))
                         .precision(number::Precision::integer()),
                     minutes);
}

QString LocaleFormats::hours(qint64 hours, UnitWidth width) const
{
    return formatted(number::NumberFormatter::withLocale(icuLocale(locale_))
                         .unit(icu::MeasureUnit::getHour())
                         .unitWidth(icuWidth(width))
                         .precision(number::Precision::integer()),
                     hours);
}

QString LocaleFormats::oneFractionDigit(double value) const
{
    // Always one digit after the separator, padded or rounded: 2.0 gives "2.0", 2.345 gives "2.3".
    return formatted(number::NumberFormatter::withLocale(icuLocale(locale_)).precision(number::Precision::fixedFraction(1)),
                     value);
}

QString LocaleFormats::percent(double fraction) const
{
    // Scaling by 10 to the power 2 turns the fraction into a percentage before rounding to a whole
    // number: 1/3 becomes 33.33…, shown as "33%".
    return formatted(number::NumberFormatter::withLocale(icuLocale(locale_))
                         .unit(icu::NoUnit::percent())
                         .scale(number::Scale::powerOfTen(2))
                         .precision(number::Precision::integer()),
                     fraction);
}

QString LocaleFormats::shortTime(tamble::Date date) const
{
    return dateText(date, nullptr);
}

QString LocaleFormats::weekdayAndTime(tamble::Date date) const
{
    // "EEEE" asks for the full weekday and "mm" for two-digit minutes; the generator orders the
    // fields and adds the locale's separators.
    return dateText(date, "EEEEjmm");
}

QString LocaleFormats::dateText(tamble::Date date, const char *skeleton) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale loc = icuLocale(locale_);
    std::unique_ptr<icu::DateFormat> format;
    if (skeleton) {
        // The locale's own hour cycle ("j"), with its day-period marker where it uses one.
        std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(loc, status));
        // Without a generator there is no pattern to build, so the result is an empty string.
        if (U_FAILURE(status))
            return {};
        const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
        // getBestPattern's status is not checked on its own; it carries into the SimpleDateFormat
        // constructor, and the check below catches a failure in either step.
        format = std::make_unique<icu::SimpleDateFormat>(pattern, loc, status);
    } else {
        format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, loc));
    }
    if (U_FAILURE(status) || !format)
        return {};
    // An empty id leaves the format in ICU's default zone; adoptTimeZone takes ownership of the
    // zone it is given.
    if (!timeZone_.isEmpty())
        format->adoptTimeZone(icu::TimeZone::createTimeZone(
            icu::UnicodeString(reinterpret_cast<const char16_t *>(timeZone_.utf16()), int32_t(timeZone_.size()))));
    icu::UnicodeString out;
    // ICU dates count milliseconds since the epoch, so the Unix seconds are multiplied by 1000.
    format->format(date.toUnix() * 1000.0, out);
    return toQString(out);
}

} // namespace vorelo
