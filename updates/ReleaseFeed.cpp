/*
 * Turns the feed's JSON text into release records and picks the one to offer. parse checks the
 * text as a whole (size, JSON, a "releases" array) and then hands each entry to a ReleaseReader.
 * The reader's read() throws a QString reason at the first bad field; parse catches it, adds
 * "release <index>: <reason>" to problems and goes on, so one bad entry leaves the rest of the
 * feed usable. chooseUpdate then filters the kept releases against an UpdateCandidacy and returns
 * a copy of the highest version that passes.
 */
#include "updates/ReleaseFeed.hpp"

#include "updates/Version.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorelo::updates {

namespace {

// Reads one release; throws the reason it is left out.
class ReleaseReader {
public:
    // The feed's address is kept so that fetched addresses can be held to its origin; the nested
    // archive object is read by a second reader with the same feed address.
    ReleaseReader(const QJsonObject &object, const QUrl &feedURL) : o_(object), feed_(feedURL) {}

    // Fields are checked in a fixed order and the first failure throws, so each left-out release
    // gets exactly one reason. Optional fields go through string() and flag(), which treat a
    // missing or null key as absent and throw on any other wrong JSON type.
    UpdateItem read() const
    {
        UpdateItem item;
        // A missing version becomes an empty string and goes through the same validity check as a
        // present one, so the release is refused either way.
        item.versionString = string("version").value_or(QString());
        if (!isValidVersion(item.versionString))
            throw QStringLiteral("\"version\" is missing or not a version");
        // When absent, the display version is the version string; in every case it must be
        // non-empty, at most maxDisplayVersionLength (64) characters and free of control
        // characters.
        item.displayVersion = string("displayVersion").value_or(item.versionString);
        if (item.displayVersion.isEmpty() || item.displayVersion.size() > feedlimits::maxDisplayVersionLength
            || hasControlCharacters(item.displayVersion))
            throw QStringLiteral("\"displayVersion\" is empty, too long or holds control characters");
        if (const auto minimum = string("minimumSystemVersion")) {
            if (!isValidVersion(*minimum))
                throw QStringLiteral("\"minimumSystemVersion\" is not a version");
            item.minimumSystemVersion = *minimum;
        }
        // A date is optional, but one that is present must parse as ISO 8601, or the whole release
        // is left out.
        if (const auto date = string("date")) {
            item.date = QDateTime::fromString(*date, Qt::ISODate);
            if (!item.date.isValid())
                throw QStringLiteral("\"date\" is not an ISO 8601 date");
        }
        item.itemDescription = string("notes");
        item.itemDescriptionFormat = string("notesFormat");
        // Only the two exact strings are accepted; an absent format stays empty and passes.
        if (item.itemDescriptionFormat && *item.itemDescriptionFormat != QLatin1String("html")
            && *item.itemDescriptionFormat != QLatin1String("plain text"))
            throw QStringLiteral("\"notesFormat\" is neither \"html\" nor \"plain text\"");
        // Release notes are fetched by the updater, so their address must be on the feed's origin;
        // the full notes are only opened in a browser, so HTTPS with a host is enough for them.
        item.releaseNotesURL = url("notesURL", true);
        item.fullReleaseNotesURL = url("fullNotesURL", false);
        item.isCritical = flag("critical");
        item.isInformationOnly = flag("informationOnly");

        const QJsonValue archive = o_.value(QLatin1String("archive"));
        // An information-only release may leave out the archive and is returned with no archive
        // fields; one that does carry an archive must pass the same checks as any other release.
        if (archive.isUndefined() && item.isInformationOnly)
            return item;
        if (!archive.isObject())
            throw QStringLiteral("\"archive\" is missing or not an object");
        const ReleaseReader a(archive.toObject(), feed_);
        const auto archiveURL = a.url("url", true);
        if (!archiveURL)
            throw QStringLiteral("\"archive.url\" is missing");
        item.archiveURL = *archiveURL;
        const QJsonValue length = archive.toObject().value(QLatin1String("length"));
        const double bytes = length.toDouble(-1);
        if (!length.isDouble() || bytes < 1 || bytes > double(feedlimits::maxArchiveBytes) || bytes != double(qint64(bytes)))
            throw QStringLiteral("\"archive.length\" is not a whole number of bytes within the limit");
        item.archiveLength = quint64(bytes);
        // A missing or damaged signature is kept as empty: the install refuses it with a clear error.
        if (const auto signature = a.string("edSignature")) {
            // The text is taken as Latin-1 before decoding. A decoding error, or a result that is
            // not exactly 64 bytes, leaves edSignature as it was.
            const auto decoded = QByteArray::fromBase64Encoding(signature->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded && (*decoded).size() == 64)
                item.edSignature = *decoded;
        }
        // The architecture is required for downloadable releases, since chooseUpdate compares it
        // with the system's.
        item.architecture = a.string("architecture").value_or(QString());
        if (item.architecture.isEmpty())
            throw QStringLiteral("\"archive.architecture\" is missing");
        return item;
    }

private:
    // Looks at each UTF-16 unit for the Unicode Cc category, such as tab, newline or escape.
    static bool hasControlCharacters(const QString &s)
    {
        for (const QChar c : s)
            if (c.category() == QChar::Other_Control)
                return true;
        return false;
    }

    // Absent and null both mean "not given"; a number or an object where a string is expected is
    // an error, not a conversion.
    std::optional<QString> string(const char *key) const
    {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isString())
            throw QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key));
        return v.toString();
    }

    // Follows the same rule as string(): absent or null is false, and any non-boolean value
    // throws.
    bool flag(const char *key) const
    {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return false;
        if (!v.isBool())
            throw QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key));
        return v.toBool();
    }

    // Addresses we fetch must come from the feed's origin; those only opened in a browser need HTTPS.
    std::optional<QUrl> url(const char *key, bool fetched) const
    {
        const auto text = string(key);
        if (!text)
            return std::nullopt;
        // StrictMode refuses addresses with invalid characters instead of correcting them. The
        // 2048-character limit applies to the raw text, and a relative address fails because its
        // host is empty.
        const QUrl u(*text, QUrl::StrictMode);
        if (text->size() > feedlimits::maxUrlLength || !u.isValid() || u.scheme() != QLatin1String("https")
            || u.host().isEmpty() || (fetched && !sameSecureOrigin(u, feed_)))
            throw QStringLiteral("\"%1\" is not an HTTPS address%2").arg(QLatin1String(key), fetched ? QStringLiteral(" on the feed's host") : QString());
        return u;
    }

    QJsonObject o_;
    QUrl feed_;
};

} // namespace

// On failure the reason goes to error, when one is given, and the result is none. A feed in which
// every release is bad still succeeds, with no releases and one line in problems for each entry.
std::optional<ReleaseFeed> ReleaseFeed::parse(const QByteArray &text, const QUrl &feedURL, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<ReleaseFeed> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The size is checked before parsing, so an oversized text is never handed to the JSON parser.
    if (text.size() > feedlimits::maxFeedBytes)
        return fail(QStringLiteral("the feed is larger than %1 bytes").arg(feedlimits::maxFeedBytes));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("the feed is not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    // For a document that is not an object, object() is empty and releases is undefined; both
    // conditions are tested, so a top-level array is refused as well.
    const QJsonValue releases = document.object().value(QLatin1String("releases"));
    if (!document.isObject() || !releases.isArray())
        return fail(QStringLiteral("the feed has no \"releases\" list"));

    ReleaseFeed feed;
    // The index counts every entry, the bad ones too, so "release 2" names the third element of
    // the array.
    int index = 0;
    for (const QJsonValue &entry : releases.toArray()) {
        try {
            if (!entry.isObject())
                throw QStringLiteral("not an object");
            feed.releases.push_back(ReleaseReader(entry.toObject(), feedURL).read());
        } catch (const QString &why) {
            feed.problems.append(QStringLiteral("release %1: %2").arg(index).arg(why));
        }
        ++index;
    }
    return feed;
}

// Example: current 1.2, skipped 1.4 and a feed of 1.3 and 1.4 for this architecture. An automatic
// check passes over both, since both are at or below the skipped version, and offers nothing; a
// user's check ignores the skip and offers 1.4.
std::optional<UpdateItem> chooseUpdate(const std::vector<UpdateItem> &releases, const UpdateCandidacy &candidacy)
{
    // With an invalid current version nothing can be compared, so nothing is offered.
    if (!isValidVersion(candidacy.currentVersion))
        return std::nullopt;
    // A stored skipped version that is not a valid version is ignored rather than allowed to hold
    // back every release.
    const bool skipping = !candidacy.userInitiated && candidacy.skippedVersion && isValidVersion(*candidacy.skippedVersion);
    const UpdateItem *best = nullptr;
    for (const UpdateItem &item : releases) {
        if (compareVersions(item.versionString, candidacy.currentVersion) <= 0)
            continue;
        if (skipping && compareVersions(item.versionString, *candidacy.skippedVersion) <= 0)
            continue;
        // A release with a minimum is left out when the system version is invalid or unknown, as
        // well as when it is lower than the minimum.
        if (!item.minimumSystemVersion.isEmpty()
            && (!isValidVersion(candidacy.systemVersion) || compareVersions(candidacy.systemVersion, item.minimumSystemVersion) < 0))
            continue;
        // Information-only releases have nothing to run, so they are offered on any architecture.
        if (!item.isInformationOnly && item.architecture != candidacy.architecture)
            continue;
        // Only a strictly higher version replaces the current best, so when two entries share a
        // version the earlier one in the feed wins.
        if (!best || compareVersions(item.versionString, best->versionString) > 0)
            best = &item;
    }
    return best ? std::optional<UpdateItem>(*best) : std::nullopt;
}

} // namespace vorelo::updates
