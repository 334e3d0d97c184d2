/*
 * Builds the catalogue's rows and hands their display data to CatalogueRow. MoreAppsRow shows one
 * entry's symbol, its tint colour, and its name and detail in the resolved language.
 * SeeAllMacAppsRow shows a fixed link to the maker's page of all apps and builds that address with
 * campaign parameters.
 */
#include "bramble/MoreAppsRow.hpp"

#include "bramble/BrambleResources.hpp"
#include "bramble/MoreAppsHosts.hpp"
#include "bramble/TintColor.hpp"
#include "platform/symbols/Symbols.hpp"

namespace bramble {

namespace {

QString iconSymbol(const QString &name)
{
    // A name that vorelo::Symbols does not contain is replaced by its fallback, so a feed may name
    // symbols that cannot be drawn here.
    return vorelo::Symbols::contains(name) ? name : vorelo::Symbols::fallback;
}

} // namespace

MoreAppsRow::MoreAppsRow(MoreAppsEntry app, QWidget *parent)
    : CatalogueRow(iconSymbol(app.symbol), tintColor(app.tint),
                   app.localizedName(brambleLocalization().resolvedLanguage()),
                   app.localizedDetail(brambleLocalization().resolvedLanguage()), parent),
      app_(std::move(app))
{
    // The object name carries the entry id, e.g. "row-notes" for id "notes", which keeps rows
    // distinguishable by name.
    setObjectName(QStringLiteral("row-") + app_.id);
}

SeeAllMacAppsRow::SeeAllMacAppsRow(QString utmSource, QWidget *parent)
    : CatalogueRow(QStringLiteral("square.grid.2x2.fill"), tintColor(QStringLiteral("gray")),
                   brambleText(keys::seeAll, {MoreAppsHosts::makerSite()}), QString(), parent),
      utmSource_(std::move(utmSource))
{
    setObjectName(QStringLiteral("seeAll"));
    // Not folded into one element: its own text is what is read.
    setAccessibleName(title());
}

QUrl SeeAllMacAppsRow::url(const QString &utmSource)
{
    // A tag that fails the entry check becomes "mac-app", so an arbitrary utmSource is never
    // pasted into the query.
    const QString tag = MoreAppsEntry::isValidCampaignTag(utmSource) ? utmSource : QStringLiteral("mac-app");
    const QUrl link(QStringLiteral("https://") + MoreAppsHosts::makerSite()
                        + QStringLiteral("/mac?utm_source=") + tag
                        + QStringLiteral("&utm_medium=mac-app&utm_campaign=more-apps&utm_content=all"),
                    QUrl::StrictMode);
    // StrictMode leaves the URL invalid on malformed input; this aborts the process rather than
    // returning an unusable link.
    if (!link.isValid())
        qFatal("the see-all address for %s does not form a URL", qPrintable(tag));
    return link;
}

} // namespace bramble
