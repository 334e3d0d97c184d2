/*
 * Holds the update bar's pure decisions, free of widgets. These are where an update goes, where
 * the bar sits, which window carries it, which buttons it has and when the badge is set or
 * cleared. It also turns release notes into plain lines. The notes go through a fixed series of
 * ICU regex replacements, each limited in engine steps, then through entity decoding, space
 * collapsing and blank-line removal.
 */
#include "updatebanner/UpdateBannerLogic.hpp"

#include <QStringList>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <utility>

namespace vorelo {

namespace {

// Both conversions build a copy of the UTF-16 code units without any transcoding, so lengths and
// offsets are in code units on both sides.
icu::UnicodeString toIcu(const QString &s)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

// Compiled once; ICU patterns are immutable and may be shared between threads.
std::unique_ptr<icu::RegexPattern> compile(const char16_t *pattern)
{
    // The patterns are constants, so a failed compile stops the process at the first use of that
    // pattern.
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(icu::UnicodeString(pattern), 0, parseError, status));
    if (U_FAILURE(status))
        qFatal("release-notes pattern does not compile: %s", u_errorName(status));
    return compiled;
}

// A feed may send tags without their ends ("<script>" or "<" repeated); the patterns then scan ahead
// from every opening, which costs the square of the length. Each replacement therefore gets a
// bounded number of the regex engine's steps (ICU's time limit, roughly milliseconds), and a text
// that needs more is refused rather than cleaned halfway.
constexpr int32_t replacementStepLimit = 500;

// Returns none on any ICU failure, including reaching the time limit. A caller therefore never
// gets a partly replaced text.
std::optional<icu::UnicodeString> replaceAll(const icu::RegexPattern &pattern, const icu::UnicodeString &text,
                                             const icu::UnicodeString &replacement)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_SUCCESS(status))
        matcher->setTimeLimit(replacementStepLimit, status);
    icu::UnicodeString out;
    // By hand: ICU's own replaceAll() ends quietly at a time-out and returns the text half replaced.
    while (U_SUCCESS(status) && matcher->find(status))
        matcher->appendReplacement(out, replacement, status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Copies the text after the last match, and the whole text when there was no match.
    matcher->appendTail(out);
    return out;
}

// Tabs and the space separators (general category Zs).
bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || u_charType(c.unicode()) == U_SPACE_SEPARATOR;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    // This covers LF, VT, FF and CR (0x0A–0x0D), plus NEL and the Unicode line and paragraph
    // separators.
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

template <typename Predicate>
QString trimmed(const QString &s, Predicate strip)
{
    // Strips matching characters from both ends. A string made only of such characters becomes
    // empty.
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && strip(s[begin]))
        ++begin;
    while (end > begin && strip(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// The digits of a numeric reference as a 32-bit value, or none when they do not fit the base.
std::optional<quint32> parseDigits(const QString &digits, int base)
{
    quint64 value = 0;
    for (QChar c : digits) {
        // Any character that is not a hex digit maps to base itself, so the next check rejects it.
        // For example, "1F" in base 10 gives 'F' = 15 ≥ 10, which returns none.
        const int digit = c.isDigit() ? c.unicode() - u'0'
                          : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                          : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                     : base;
        if (digit >= base)
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        // This is tested after each digit. A quint64 holds any value up to 0xFFFFFFFF times 16
        // plus 15, so the value cannot wrap before the test.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return quint32(value);
}

bool isScalar(quint32 value)
{
    // Surrogates (0xD800–0xDFFF) and values past 0x10FFFF are not characters, so they are
    // rejected.
    return value < 0xD800 || (value >= 0xE000 && value < 0x110000);
}

} // namespace

UpdateBannerRoute UpdateBannerLogic::route(bool userInitiated, bool isCritical, bool isInformationOnly, bool isEnabled,
                                           bool hasWindow)
{
    // Any single one of these conditions sends the update to the framework's own window. For
    // example, a user's check on a critical update goes there even when a window could carry the
    // bar.
    if (userInitiated || isCritical || isInformationOnly || !isEnabled || !hasWindow)
        return UpdateBannerRoute::standard;
    return UpdateBannerRoute::banner;
}

UpdateBannerPlacement UpdateBannerLogic::placement(bool hasTitleBar)
{
    return hasTitleBar ? UpdateBannerPlacement::titlebarAccessory : UpdateBannerPlacement::overlay;
}

bool UpdateBannerLogic::isEligible(const UpdateWindowCandidate &c)
{
    // A window must be visible, not minimised, able to be main, at the normal level, not a sheet,
    // panel or framework window, and at least the minimum width and height.
    return c.isVisible && !c.isMiniaturized && (c.isMain || c.canBecomeMain) && c.isNormalLevel && !c.isSheet
           && !c.isPanel && !c.isUpdaterWindow && c.width >= minimumWindowWidth && c.height >= minimumWindowHeight;
}

// Among eligible windows, the active (key) one wins, then a main one. Failing both, the first in
// the given order wins; candidates() gives front-most first. An empty or all-ineligible list gives
// none.
std::optional<qint64> UpdateBannerLogic::pickWindowID(const std::vector<UpdateWindowCandidate> &candidates)
{
    std::vector<const UpdateWindowCandidate *> eligible;
    for (const auto &c : candidates)
        if (isEligible(c))
            eligible.push_back(&c);
    if (eligible.empty())
        return std::nullopt;
    for (const auto *c : eligible)
        if (c->isKey)
            return c->id;
    for (const auto *c : eligible)
        if (c->isMain)
            return c->id;
    return eligible.front()->id;
}

std::vector<UpdateBannerAction> UpdateBannerLogic::actions(UpdateBannerStage stage, bool hasNotes)
{
    std::vector<UpdateBannerAction> out;
    // The order is fixed: notes, skip, later, install. For example, an offer not yet downloaded
    // with notes gives whatsNew, skip, later, install. An installing offer without notes gives
    // only later and install.
    if (hasNotes)
        out.push_back(UpdateBannerAction::whatsNew);
    if (stage != UpdateBannerStage::installing)
        out.push_back(UpdateBannerAction::skip);
    out.push_back(UpdateBannerAction::later);
    out.push_back(UpdateBannerAction::install);
    return out;
}

std::optional<QString> UpdateBannerLogic::badgeLabel(const std::optional<QString> &current, const QString &desired)
{
    // Another application's non-empty label is left alone (none). An absent or empty label, or one
    // that is already ours, yields ours.
    if (current && !current->isEmpty() && *current != desired)
        return std::nullopt;
    return desired;
}

bool UpdateBannerLogic::shouldClearBadge(const std::optional<QString> &current, const QString &ours, bool isOurs)
{
    // The badge is cleared only when it still shows our label and was set by us. A label changed
    // since then stays.
    return current && isOurs && *current == ours;
}

QString UpdateBannerLogic::decodeEntities(const QString &text)
{
    // Named entities go first. "&amp;" is handled at the end of the method.
    static const std::array<std::pair<const char16_t *, char16_t>, 13> named = {{
        {u"&quot;", u'"'},
        {u"&apos;", u'\''},
        {u"&#39;", u'\''},
        {u"&lt;", u'<'},
        {u"&gt;", u'>'},
        {u"&nbsp;", u' '},
        {u"&ndash;", u'\u2013'},
        {u"&mdash;", u'\u2014'},
        {u"&hellip;", u'\u2026'},
        {u"&rsquo;", u'\u2019'},
        {u"&lsquo;", u'\u2018'},
        {u"&rdquo;", u'\u201D'},
        {u"&ldquo;", u'\u201C'},
    }};
    QString s = text;
    for (const auto &[entity, character] : named)
        s.replace(QString::fromUtf16(entity), QString(QChar(character)));

    // Numeric references are decimal ("&#65;") or hex with a lowercase x ("&#x41;"). An uppercase
    // X does not match, so such text stays as written.
    static const auto numeric = compile(u"&#(x?)([0-9A-Fa-f]+);");
    const icu::UnicodeString input = toIcu(s);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(numeric->matcher(input, status));
    QString rebuilt;
    int32_t copied = 0;
    // The output is rebuilt from the text between matches plus each match's decoded character.
    // copied marks where the next unmatched stretch begins.
    while (U_SUCCESS(status) && matcher->find(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        rebuilt += fromIcu(input.tempSubStringBetween(copied, start));
        const bool hex = fromIcu(matcher->group(1, status)) == u"x";
        const auto value = parseDigits(fromIcu(matcher->group(2, status)), hex ? 16 : 10);
        // For example, "&#x41;" gives 0x41, which becomes 'A'. "&#xD800;" (a surrogate) and digits
        // too large for 32 bits keep the reference text unchanged.
        if (value && isScalar(*value))
            rebuilt += QString::fromUcs4(reinterpret_cast<const char32_t *>(&*value), 1);
        else
            rebuilt += fromIcu(input.tempSubStringBetween(start, end));
        copied = end;
    }
    rebuilt += fromIcu(input.tempSubStringBetween(copied));

    // Last, so that an escaped entity ends as entity text and is not decoded twice.
    rebuilt.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return rebuilt;
}

QString UpdateBannerLogic::cleanReleaseNotes(const std::optional<QString> &description,
                                             const std::optional<QString> &format)
{
    // Absent or empty notes give an empty string.
    if (!description || description->isEmpty())
        return QString();
    // A format that is given and is not "html", in any case, is only trimmed of spaces and line
    // breaks. An absent format is treated as HTML.
    if (format && format->toLower() != u"html")
        return trimmed(*description, [](QChar c) { return isHorizontalSpace(c) || isLineBreak(c); });

    // The order matters. CDATA markers go first. Script and style elements are dropped with their
    // content before the generic tag pass. List items become bullets, and breaks, block ends and
    // block starts become newlines. Any tag left is removed last.
    static const std::array<std::pair<std::unique_ptr<icu::RegexPattern>, icu::UnicodeString>, 7> markup = {{
        {compile(uR"((?i)<!\[CDATA\[|\]\]>)"), icu::UnicodeString()},
        {compile(uR"((?is)<(script|style)[^>]*>.*?</\1>)"), icu::UnicodeString()},
        {compile(uR"((?i)<li[^>]*>)"), icu::UnicodeString(u"\n\u2022 ")},
        {compile(uR"((?i)<br\s*/?>)"), icu::UnicodeString(u"\n")},
        {compile(uR"((?i)</(p|li|ul|ol|h[1-6]|div)>)"), icu::UnicodeString(u"\n")},
        {compile(uR"((?i)<(p|h[1-6]|div)[^>]*>)"), icu::UnicodeString(u"\n")},
        {compile(uR"(<[^>]+>)"), icu::UnicodeString()},
    }};
    // Notes too costly to clean are shown as none: the bar then offers the notes' address, if any.
    icu::UnicodeString html = toIcu(*description);
    // Each pass works on the previous pass's output. One pass that runs over its limit empties the
    // whole result.
    for (const auto &[pattern, replacement] : markup) {
        auto replaced = replaceAll(*pattern, html, replacement);
        if (!replaced)
            return QString();
        html = std::move(*replaced);
    }
    // Entities are decoded only after the tags are gone, so a decoded "<" is never read as a tag.
    const QString plain = decodeEntities(fromIcu(html));

    // Runs of spaces, tabs and no-break spaces become one space within each line.
    static const auto spaces = compile(u"[ \\t\\u00A0]+");
    QStringList lines;
    // Blank lines are dropped. For example, "<p>One</p><p>Two</p>" becomes "\nOne\n\nTwo\n", which
    // gives "One\nTwo".
    for (const QString &line : plain.split(u'\n')) {
        const auto collapsedSpaces = replaceAll(*spaces, toIcu(line), icu::UnicodeString(u" "));
        if (!collapsedSpaces)
            return QString();
        const QString collapsed = trimmed(fromIcu(*collapsedSpaces), isHorizontalSpace);
        if (!collapsed.isEmpty())
            lines.append(collapsed);
    }
    return lines.join(u'\n');
}

} // namespace vorelo
