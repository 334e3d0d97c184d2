/*
 * Turns a catalogue into compact JSON bytes. The document holds "schema" then "apps". Each app
 * carries its six text members, then "bundleId" and "localized" only when they are set.
 */
#include "bramble/MoreAppsFeed.hpp"

#include <nlohmann/json.hpp>

namespace bramble {

QByteArray MoreAppsFeed::encode() const
{
    using Json = nlohmann::ordered_json;
    const auto str = [](const QString &s) { return s.toStdString(); };
    Json list = Json::array();
    for (const MoreAppsEntry &app : apps) {
        Json entry{{"id", str(app.id)},         {"name", str(app.name)}, {"detail", str(app.detail)},
                   {"symbol", str(app.symbol)}, {"tint", str(app.tint)}, {"url", str(app.url)}};
        if (app.bundleId)
            entry["bundleId"] = str(*app.bundleId);
        if (app.localized) {
            Json localized = Json::object();
            for (const auto &[language, texts] : *app.localized) {
                Json member = Json::object();
                if (texts.name)
                    member["name"] = str(*texts.name);
                if (texts.detail)
                    member["detail"] = str(*texts.detail);
                // A language with neither a name nor a detail still appears, as an empty object.
                localized[str(language)] = member;
            }
            entry["localized"] = localized;
        }
        list.push_back(std::move(entry));
    }
    const Json document{{"schema", schema}, {"apps", list}};
    // No indentation or newlines; non-ASCII text stays as UTF-8, and any invalid UTF-8 is replaced
    // with U+FFFD rather than making dump throw.
    return QByteArray::fromStdString(document.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace bramble
