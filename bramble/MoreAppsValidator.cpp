/*
 * Turns a downloaded body into a MoreAppsFeed or throws MoreAppsError. decode checks the byte size
 * first. decodeFeed then parses with nlohmann::json and throws the internal NotJSON on any shape
 * mismatch. validate then checks the schema, the entry count and each entry's fields in turn.
 * Length limits count user-perceived characters through a per-thread ICU character break iterator,
 * with an ASCII shortcut, and allScalars walks UTF-16 as code points for every character test.
 * Links are parsed by UriComponents and must name a host that MoreAppsHosts accepts.
 */
#include "bramble/MoreAppsValidator.hpp"

#include "bramble/MoreAppsHosts.hpp"
#include "bramble/UriComponents.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>

namespace bramble {

namespace {

using Json = nlohmann::json;

// ICU's character iterator is costly to make and not shareable between threads: one per thread.
icu::BreakIterator *characters(const QString &text, icu::UnicodeString &holder)
{
    // Built on first use in each thread; if ICU fails to create it, the pointer stays null for
    // that thread and callers fall back to counting code points.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    if (!iterator)
        return nullptr;
    // setTo with false aliases the QString's UTF-16 buffer read-only instead of copying, so holder
    // and text must both outlive the iteration; callers keep them on their own stack.
    holder.setTo(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    iterator->setText(holder);
    return iterator.get();
}

// Every code point in order; an unpaired surrogate is passed as itself so the checks can see it.
template <typename F> bool allScalars(const QString &text, F accept)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        // A high surrogate followed by a low one becomes one code point, e.g. U+D83D U+DE00 gives
        // U+1F600; a lone surrogate reaches accept as itself, where isForbidden refuses it as
        // U_SURROGATE.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        if (!accept(c))
            return false;
    }
    return true;
}

bool isLowerOrDigit(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

bool isForbidden(char32_t c)
{
    switch (u_charType(UChar32(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

bool isTrimmedSpace(char32_t c)
{
    // Only tab and the space-separator category count; newlines are control characters, which
    // isForbidden refuses anyway.
    return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

bool isBlank(const QString &text)
{
    // Also true for an empty text, so isValidText refuses an empty name or detail even though its
    // length check allows zero.
    return allScalars(text, isTrimmedSpace);
}

bool lengthWithin(const QString &text, qsizetype low, qsizetype high)
{
    // Every character takes at least one UTF-16 unit, so a text this short needs no segmenting.
    if (text.size() <= high && text.size() >= low && allScalars(text, [](char32_t c) { return c < 0x80; }))
        return true;
    // Any other text, including ASCII outside the range, is counted in grapheme clusters; e.g. "é"
    // written as e plus a combining accent is two units but one character.
    const qsizetype count = MoreAppsValidator::characterCount(text);
    return count >= low && count <= high;
}

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

// Strict reading: a missing, null or mistyped required member, or a mistyped optional one, makes the
// whole body undecodable; unknown members are ignored.
struct NotJSON {};

const Json *member(const Json &object, const char *key)
{
    const auto it = object.find(key);
    // A member set to null counts as absent, so null fails a required member and is skipped for an
    // optional one.
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString requiredString(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_string())
        throw NotJSON{};
    return QString::fromStdString(value->get_ref<const std::string &>());
}

std::optional<QString> optionalString(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw NotJSON{};
    return QString::fromStdString(value->get_ref<const std::string &>());
}

qint64 requiredInteger(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        throw NotJSON{};
    // nlohmann stores non-negative integers as unsigned, so signed values are taken directly and
    // unsigned ones are checked against qint64's maximum; 18446744073709551615 is refused.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw NotJSON{};
        return qint64(n);
    }
    if (value->is_number_float()) {
        // A whole number written with a fraction or an exponent ("1.0") still reads as an integer.
        const double d = value->get<double>();
        // The ±9.2e18 bound keeps the cast within qint64's range of about ±9.22e18; NaN, infinity
        // and 1.5 all fall through to the throw.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18)
            return qint64(d);
    }
    throw NotJSON{};
}

MoreAppsEntry decodeEntry(const Json &object)
{
    if (!object.is_object())
        throw NotJSON{};
    // Fields are read in order and the first missing or mistyped one throws; members not named
    // here are never looked at.
    MoreAppsEntry entry;
    entry.id = requiredString(object, "id");
    entry.name = requiredString(object, "name");
    entry.detail = requiredString(object, "detail");
    entry.symbol = requiredString(object, "symbol");
    entry.tint = requiredString(object, "tint");
    entry.url = requiredString(object, "url");
    entry.bundleId = optionalString(object, "bundleId");
    if (const Json *localized = member(object, "localized")) {
        if (!localized->is_object())
            throw NotJSON{};
        std::map<QString, MoreAppsEntry::Localized> map;
        for (const auto &[key, value] : localized->items()) {
            if (!value.is_object())
                throw NotJSON{};
            // Each language may give a name, a detail, both or neither; both are optional strings.
            map[QString::fromStdString(key)] = {optionalString(value, "name"), optionalString(value, "detail")};
        }
        entry.localized = std::move(map);
    }
    return entry;
}

MoreAppsFeed decodeFeed(const QByteArray &body)
{
    // With exceptions off, malformed text yields a discarded value instead of throwing, which is
    // then mapped to NotJSON.
    const Json document = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object())
        throw NotJSON{};
    MoreAppsFeed feed;
    feed.schema = requiredInteger(document, "schema");
    const Json *apps = member(document, "apps");
    if (!apps || !apps->is_array())
        throw NotJSON{};
    feed.apps.reserve(apps->size());
    for (const Json &app : *apps)
        feed.apps.push_back(decodeEntry(app));
    return feed;
}

} // namespace

const QSet<QString> &MoreAppsValidator::allowedTints()
{
    static const QSet<QString> tints{
        QStringLiteral("red"),  QStringLiteral("orange"), QStringLiteral("yellow"), QStringLiteral("green"),
        QStringLiteral("mint"), QStringLiteral("teal"),   QStringLiteral("cyan"),   QStringLiteral("blue"),
        QStringLiteral("indigo"), QStringLiteral("purple"), QStringLiteral("pink"), QStringLiteral("brown"),
        QStringLiteral("gray"),
    };
    return tints;
}

MoreAppsFeed MoreAppsValidator::decode(const QByteArray &body, qint64 maxApps)
{
    // Checked before parsing, so an oversized body reports tooLarge rather than notJSON and is
    // never parsed.
    if (body.size() > maxBodyBytes)
        throw MoreAppsError::tooLarge();
    MoreAppsFeed feed;
    try {
        feed = decodeFeed(body);
    } catch (const NotJSON &) {
        throw MoreAppsError::notJSON();
    } catch (const nlohmann::json::exception &) {
        throw MoreAppsError::notJSON();
    }
    validate(feed, maxApps);
    return feed;
}

void MoreAppsValidator::validate(const MoreAppsFeed &feed, qint64 maxApps)
{
    if (feed.schema != schemaVersion)
        throw MoreAppsError::schema(feed.schema);
    // A maxApps below 2, including zero or negative, still allows one entry; e.g. maxApps 0 gives
    // limit 1, maxApps 8 gives 8.
    const qint64 limit = maxApps < 2 ? 1 : maxApps;
    const auto count = qint64(feed.apps.size());
    // An empty list is refused just like an overlong one.
    if (count == 0 || count > limit)
        throw MoreAppsError::count(count);

    QSet<QString> seen;
    for (const MoreAppsEntry &app : feed.apps) {
        const QString &id = app.id;
        const auto fail = [&](const QString &message) { throw MoreAppsError::invalid(message); };
        // The id must be 1 to 60 characters of a-z, 0-9 and "-", not starting with "-"; the
        // message quotes at most the first 60 characters of a bad id.
        if (!lengthWithin(id, 1, maxIdLength) || id.startsWith(u'-') || hasCharacterOutsideSlugSet(id, U'-'))
            fail(QStringLiteral("id ") + characterPrefix(id, maxIdLength));
        // Runs after the format check, so only well-formed ids, short enough to quote whole, reach
        // this message.
        if (seen.contains(id))
            fail(QStringLiteral("duplicate id ") + id);
        seen.insert(id);
        // A present bundleId is measured in UTF-16 units; since only ASCII letters, digits, "."
        // and "-" pass, units and characters agree.
        if (app.bundleId
            && (app.bundleId->isEmpty() || app.bundleId->size() > maxBundleIdLength
                || !allScalars(*app.bundleId, [](char32_t c) { return isAsciiLetterOrDigit(c) || c == U'.' || c == U'-'; })))
            fail(QStringLiteral("bundleId of ") + id);
        if (!isValidText(app.name, maxNameLength))
            fail(QStringLiteral("name of ") + id);
        if (!isValidText(app.detail, maxDetailLength))
            fail(QStringLiteral("detail of ") + id);
        // The symbol is likewise measured in units and limited to a-z, 0-9 and ".".
        if (app.symbol.isEmpty() || app.symbol.size() > maxSymbolLength || hasCharacterOutsideSlugSet(app.symbol, U'.'))
            fail(QStringLiteral("symbol of ") + id);
        if (!allowedTints().contains(app.tint))
            fail(QStringLiteral("tint of ") + id);
        if (!isValidURL(app.url))
            fail(QStringLiteral("url of ") + id);
        // Entries without localized texts are complete at this point.
        if (!app.localized)
            continue;
        for (const auto &[language, texts] : *app.localized) {
            // A language key must be exactly two lowercase ASCII letters, e.g. "de"; "de-CH" or
            // "DE" fails the whole feed.
            if (language.size() != 2 || !allScalars(language, [](char32_t c) { return c >= U'a' && c <= U'z'; }))
                fail(QStringLiteral("language of ") + id);
            if (texts.name && !isValidText(*texts.name, maxNameLength))
                fail(language + QStringLiteral(" name of ") + id);
            if (texts.detail && !isValidText(*texts.detail, maxDetailLength))
                fail(language + QStringLiteral(" detail of ") + id);
        }
    }
}

bool MoreAppsValidator::isValidText(const QString &text, int maxLength)
{
    // Length allows zero, but isBlank refuses empty text, so the accepted range is 1 to maxLength
    // characters.
    return lengthWithin(text, 0, maxLength) && !isBlank(text) && allScalars(text, [](char32_t c) { return !isForbidden(c); });
}

bool MoreAppsValidator::isValidURL(const QString &text)
{
    if (!lengthWithin(text, 0, maxURLLength))
        return false;
    if (text.contains(u'?') || text.contains(u'#'))
        return false;
    // Controls below 0x20 and any Unicode white space are refused, e.g. a trailing no-break space.
    if (!allScalars(text, [](char32_t c) { return c >= 0x20 && !u_isUWhiteSpace(UChar32(c)); }))
        return false;
    // Read as written, before any mapping of international names, so that only plain ASCII
    // addresses on the catalogue's own hosts pass.
    const auto uri = UriComponents::parse(text);
    if (!uri || uri->scheme != u"https" || !uri->hasAuthority || uri->host.isEmpty())
        return false;
    // An empty user ("@host") or port ("host:") is still one.
    if (uri->userInfo || uri->port || uri->query || uri->fragment)
        return false;
    // The parser keeps letters as written, so lowering here makes the host comparison ignore case.
    const QString host = uri->host.toLower();
    return MoreAppsHosts::isMakerSite(host) || host == MoreAppsHosts::appStore() || MoreAppsHosts::isStorefront(host);
}

bool MoreAppsValidator::hasCharacterOutsideSlugSet(const QString &text, char32_t extra)
{
    // Lone surrogates reach the lambda as themselves and so count as outside the set.
    return !allScalars(text, [extra](char32_t c) { return isLowerOrDigit(c) || c == extra; });
}

qsizetype MoreAppsValidator::characterCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    icu::UnicodeString holder;
    icu::BreakIterator *it = characters(text, holder);
    // Without an ICU iterator, code points are counted instead, so a combining mark then counts as
    // a character of its own.
    if (!it)
        return text.toUcs4().size();
    qsizetype count = 0;
    // Each boundary after the start closes one cluster, so counting next() calls until DONE gives
    // the count; "a", U+0301, "b" yields 2.
    for (int32_t at = it->next(); at != icu::BreakIterator::DONE; at = it->next())
        ++count;
    return count;
}

QString MoreAppsValidator::characterPrefix(const QString &text, qsizetype count)
{
    if (count <= 0 || text.isEmpty())
        return {};
    icu::UnicodeString holder;
    icu::BreakIterator *it = characters(text, holder);
    // Without ICU the prefix is count UTF-16 units rather than characters.
    if (!it)
        return text.left(count);
    int32_t end = 0;
    // Stops early at DONE, so a count above the text's length returns the whole text.
    for (qsizetype n = 0; n < count; ++n) {
        const int32_t next = it->next();
        if (next == icu::BreakIterator::DONE)
            break;
        end = next;
    }
    // end is a UTF-16 offset at a cluster boundary, so the prefix never splits a cluster; prefix 1
    // of e plus accent keeps both units.
    return text.left(end);
}

} // namespace bramble
