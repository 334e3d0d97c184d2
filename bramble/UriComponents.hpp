#pragma once
#include <QString>
#include <QStringView>
#include <optional>

namespace bramble {

// A URI split into its components exactly as written (RFC 3986): ASCII only, every percent sign
// followed by two hex digits, every character where the grammar allows it. Nothing is decoded,
// mapped or normalised, so a host in full-width letters or with a soft hyphen stays what it is
// instead of becoming another, plain name.
struct UriComponents {
    QString scheme;
    bool hasAuthority = false; // "//" follows the scheme
    std::optional<QString> userInfo;
    QString host;
    std::optional<QString> port; // digits, possibly none ("host:")
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;

    // Absent when the text is not a URI by RFC 3986.
    static std::optional<UriComponents> parse(QStringView text);
};

} // namespace bramble
