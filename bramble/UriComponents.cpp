/*
 * Splits a URI string into scheme, user info, host, port, path, query and fragment, checking each
 * part against the generic URI grammar's character sets on UTF-16 units. parse removes the
 * fragment and then the query from the end, then takes the authority from the front, and checks
 * what is left as the path; any failure returns no value. Host checks cover bracketed IPv6 and
 * IPvFuture literals and percent-encoded registered names. Nothing is percent-decoded or
 * case-folded, so each part keeps its text as written.
 */
#include "bramble/UriComponents.hpp"

#include <QList>

namespace bramble {

namespace {

bool isAlpha(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isUnreserved(char16_t c)
{
    return isAlpha(c) || isDigit(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

bool isSubDelim(char16_t c)
{
    return QStringView(u"!$&'()*+,;=").contains(QChar(c));
}

bool isPchar(char16_t c)
{
    return isUnreserved(c) || isSubDelim(c) || c == u':' || c == u'@';
}

// Every character is allowed or begins a percent-encoded octet ("%" and two hex digits).
template <typename Allowed> bool encodedOnly(QStringView text, Allowed allowed)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'%') {
            // A "%" needs two hex digits after it; "%4" at the end or "%zz" fails, while "%41" is
            // skipped as one encoded octet.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1].unicode()) || !isHexDigit(text[i + 2].unicode()))
                return false;
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

template <typename Allowed> bool plainOnly(QStringView text, Allowed allowed)
{
    for (const QChar c : text)
        if (!allowed(c.unicode()))
            return false;
    return true;
}

// 0-255 without leading zeros, four times.
bool isIPv4(QStringView text)
{
    const QList<QStringView> octets = text.split(u'.');
    if (octets.size() != 4)
        return false;
    for (const QStringView octet : octets) {
        if (octet.isEmpty() || octet.size() > 3 || !plainOnly(octet, isDigit) || (octet.size() > 1 && octet[0] == u'0'))
            return false;
        if (octet.toInt() > 255)
            return false;
    }
    return true;
}

// Groups of one to four hex digits; an IPv4 address may stand for the last two.
bool hexGroups(QStringView text, bool mayEndInIPv4, int *count)
{
    *count = 0;
    // An empty side of "::" holds no groups, so in "::1" the part before the gap counts 0.
    if (text.isEmpty())
        return true;
    const QList<QStringView> groups = text.split(u':');
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView group = groups[i];
        if (mayEndInIPv4 && i == groups.size() - 1 && group.contains(u'.')) {
            if (!isIPv4(group))
                return false;
            *count += 2;
        } else if (group.isEmpty() || group.size() > 4 || !plainOnly(group, isHexDigit)) {
            return false;
        } else {
            ++*count;
        }
    }
    return true;
}

// Eight groups, or fewer with one "::" standing for the missing ones.
bool isIPv6(QStringView text)
{
    const qsizetype gap = text.indexOf(u"::");
    int before = 0;
    int after = 0;
    if (gap < 0)
        return hexGroups(text, true, &before) && before == 8;
    if (text.indexOf(u"::", gap + 1) >= 0)
        return false;
    // The gap stands for at least one group, so the written groups may total at most seven; a
    // stray single ":" as in ":1::2" leaves an empty group and fails.
    return hexGroups(text.left(gap), false, &before) && hexGroups(text.mid(gap + 2), true, &after) && before + after <= 7;
}

// "v", hex digits, ".", then at least one unreserved, sub-delimiter or ":".
bool isIPvFuture(QStringView text)
{
    if (text.size() < 4 || (text[0] != u'v' && text[0] != u'V'))
        return false;
    const qsizetype dot = text.indexOf(u'.');
    // At least one hex digit must sit between "v" and the dot, with something after it; "v1.x"
    // passes and "v.xy" fails.
    if (dot < 2 || dot == text.size() - 1 || !plainOnly(text.mid(1, dot - 1), isHexDigit))
        return false;
    return plainOnly(text.mid(dot + 1), [](char16_t c) { return isUnreserved(c) || isSubDelim(c) || c == u':'; });
}

bool isHost(QStringView host)
{
    if (host.startsWith(u'['))
        return host.endsWith(u']') && host.size() > 2 && (isIPv6(host.mid(1, host.size() - 2)) || isIPvFuture(host.mid(1, host.size() - 2)));
    // An IPv4 address is a registered name by this grammar too.
    return encodedOnly(host, [](char16_t c) { return isUnreserved(c) || isSubDelim(c); });
}

} // namespace

std::optional<UriComponents> UriComponents::parse(QStringView text)
{
    UriComponents uri;
    const qsizetype colon = text.indexOf(u':');
    // The scheme is everything before the first ":" and must begin with a letter; "1http:x" and
    // ":x" fail.
    if (colon <= 0 || !isAlpha(text[0].unicode())
        || !plainOnly(text.left(colon), [](char16_t c) { return isAlpha(c) || isDigit(c) || c == u'+' || c == u'-' || c == u'.'; }))
        return std::nullopt;
    uri.scheme = text.left(colon).toString();
    QStringView rest = text.mid(colon + 1);

    const auto queryOrFragment = [](char16_t c) { return isPchar(c) || c == u'/' || c == u'?'; };
    // The fragment is removed first because "#" also ends the query: in "a?b#c?d" the query is "b"
    // and the fragment "c?d".
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        const QStringView fragment = rest.mid(hash + 1);
        if (!encodedOnly(fragment, queryOrFragment))
            return std::nullopt;
        // A "#" with nothing after it still stores an empty fragment, so callers can tell "x#"
        // from "x".
        uri.fragment = fragment.toString();
        rest = rest.left(hash);
    }
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        const QStringView query = rest.mid(question + 1);
        if (!encodedOnly(query, queryOrFragment))
            return std::nullopt;
        uri.query = query.toString();
        rest = rest.left(question);
    }

    // Without "//" there is no authority and the whole rest is the path, e.g. "mailto:a@b" has
    // path "a@b".
    if (rest.startsWith(u"//")) {
        uri.hasAuthority = true;
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        QStringView authority = slash < 0 ? rest : rest.left(slash);
        rest = slash < 0 ? QStringView() : rest.mid(slash);
        // The first "@" ends the user info; a second "@" is left in the host and fails the host
        // check.
        if (const qsizetype at = authority.indexOf(u'@'); at >= 0) {
            const QStringView userInfo = authority.left(at);
            if (!encodedOnly(userInfo, [](char16_t c) { return isUnreserved(c) || isSubDelim(c) || c == u':'; }))
                return std::nullopt;
            uri.userInfo = userInfo.toString();
            authority = authority.mid(at + 1);
        }
        // A port follows the last ":" that is not inside an IP literal's brackets.
        const qsizetype bracket = authority.lastIndexOf(u']');
        // Searching from the last "]" keeps the colons of "[::1]:443" out of the port, giving host
        // "[::1]" and port "443"; without brackets the first ":" is used, so "a:1:2" fails on port
        // "1:2".
        const qsizetype portColon = authority.indexOf(u':', bracket < 0 ? 0 : bracket);
        const QStringView host = portColon < 0 ? authority : authority.left(portColon);
        if (portColon >= 0) {
            const QStringView port = authority.mid(portColon + 1);
            // Any run of digits is accepted, including none: "host:" stores an empty port.
            if (!plainOnly(port, isDigit))
                return std::nullopt;
            uri.port = port.toString();
        }
        if (!isHost(host))
            return std::nullopt;
        uri.host = host.toString();
    }
    // What remains is the path: after an authority it is empty or begins with "/".
    if (!encodedOnly(rest, [](char16_t c) { return isPchar(c) || c == u'/'; }))
        return std::nullopt;
    uri.path = rest.toString();
    return uri;
}

} // namespace bramble
