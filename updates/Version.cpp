/*
 * Checks version strings against a strict pattern and orders them. compareVersions splits each
 * string into release numbers and pre-release identifiers, compares the numbers position by
 * position, then puts a pre-release below its release and compares pre-release identifiers one by
 * one.
 */
#include "updates/Version.hpp"

#include <QRegularExpression>
#include <QStringList>

namespace vorelo::updates {

namespace {

// Caps the whole string, pre-release tail included, before the pattern runs.
constexpr qsizetype maxVersionLength = 64;

struct Parts {
    QList<qint64> numbers;
    QStringList preRelease; // empty for a release
};

// Splits at the first dash only, and each dot part becomes a number; toLongLong gives 0 for text
// it cannot read. "1.5.0-beta.2" gives numbers {1, 5, 0} and tail {"beta", "2"}.
Parts split(const QString &version)
{
    Parts parts;
    const qsizetype dash = version.indexOf(u'-');
    const QString release = dash < 0 ? version : version.left(dash);
    for (const QString &n : release.split(u'.'))
        parts.numbers.append(n.toLongLong());
    if (dash >= 0)
        parts.preRelease = version.mid(dash + 1).split(u'.');
    return parts;
}

bool isNumber(const QString &s)
{
    for (const QChar c : s)
        if (!c.isDigit())
            return false;
    return !s.isEmpty();
}

template <typename T> int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Pre-release identifiers: numbers by value, below words; words by their characters.
int compareIdentifiers(const QString &a, const QString &b)
{
    const bool an = isNumber(a), bn = isNumber(b);
    if (an && bn)
        return order(a.toLongLong(), b.toLongLong());
    if (an != bn)
        return an ? -1 : 1;
    return order(a, b);
}

} // namespace

bool isValidVersion(const QString &version)
{
    // Up to five numbers of at most nine digits each, so they always fit a 64-bit integer.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}(\\.[0-9]{1,9}){0,4}(-[0-9A-Za-z]+(\\.[0-9A-Za-z]+)*)?")));
    return version.size() <= maxVersionLength && form.match(version).hasMatch();
}

int compareVersions(const QString &a, const QString &b)
{
    const Parts pa = split(a), pb = split(b);
    const qsizetype n = std::max(pa.numbers.size(), pb.numbers.size());
    for (qsizetype i = 0; i < n; ++i) {
        // value(i, 0) pads the shorter list, so "1.4" against "1.4.0" compares 0 with 0 at the
        // third place and ties.
        const int c = order(pa.numbers.value(i, 0), pb.numbers.value(i, 0));
        if (c != 0)
            return c;
    }
    const bool aRelease = pa.preRelease.isEmpty(), bRelease = pb.preRelease.isEmpty();
    // false orders below true, so a pre-release (aRelease false) is older than its release, and
    // two releases tie.
    if (aRelease || bRelease)
        return order(aRelease, bRelease);
    const qsizetype m = std::min(pa.preRelease.size(), pb.preRelease.size());
    for (qsizetype i = 0; i < m; ++i) {
        const int c = compareIdentifiers(pa.preRelease[i], pb.preRelease[i]);
        if (c != 0)
            return c;
    }
    // When both tails are equal up to the shorter one, the shorter is older, so "beta" < "beta.1".
    return order(pa.preRelease.size(), pb.preRelease.size());
}

} // namespace vorelo::updates
