#pragma once
#include "bramble/MoreAppsError.hpp"
#include "bramble/MoreAppsFeed.hpp"

#include <QByteArray>
#include <QSet>
#include <QString>

namespace bramble {

// The only way a body becomes a catalogue: a size limit, strict JSON decoding, then fixed limits on
// every entry. A document is accepted or refused whole. Pure functions, safe on any thread.
class MoreAppsValidator {
public:
    MoreAppsValidator() = delete;

    static constexpr qint64 schemaVersion = 1;
    static constexpr qsizetype maxBodyBytes = 262144;
    static constexpr int maxIdLength = 60;
    static constexpr int maxURLLength = 200;
    static constexpr int maxNameLength = 40;
    static constexpr int maxDetailLength = 120;
    static constexpr int maxSymbolLength = 60;
    static constexpr int maxBundleIdLength = 100;

    static const QSet<QString> &allowedTints();

    // Size check, JSON decoding, then validation; throws MoreAppsError.
    static MoreAppsFeed decode(const QByteArray &body, qint64 maxApps);
    // The checks in order; the first failure is thrown.
    static void validate(const MoreAppsFeed &feed, qint64 maxApps);

    // Display texts: at most maxLength characters, not blank, no control, format, private-use,
    // surrogate, unassigned or line/paragraph-separator scalar.
    static bool isValidText(const QString &text, int maxLength);
    // Entry links: plain https on one of the catalogue's hosts, without user, port, query or fragment.
    static bool isValidURL(const QString &text);
    // Whether any scalar is outside "a"-"z", "0"-"9" and extra; false for an empty text.
    static bool hasCharacterOutsideSlugSet(const QString &text, char32_t extra);

    // User-perceived characters (extended grapheme clusters).
    static qsizetype characterCount(const QString &text);
    static QString characterPrefix(const QString &text, qsizetype count);
};

} // namespace bramble
