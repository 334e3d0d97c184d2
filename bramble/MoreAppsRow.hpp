#pragma once
#include "bramble/CatalogueRow.hpp"
#include "bramble/MoreAppsEntry.hpp"

namespace bramble {

// One application of the catalogue: its symbol on its tint, its name and detail in the package's language.
class MoreAppsRow : public CatalogueRow {
    Q_OBJECT
public:
    explicit MoreAppsRow(MoreAppsEntry app, QWidget *parent = nullptr);

    const MoreAppsEntry &app() const { return app_; }

private:
    MoreAppsEntry app_;
};

// The last row of a directly distributed host: the maker's page of all its apps.
class SeeAllMacAppsRow : public CatalogueRow {
    Q_OBJECT
public:
    explicit SeeAllMacAppsRow(QString utmSource, QWidget *parent = nullptr);

    const QString &utmSource() const { return utmSource_; }
    // The page with the campaign tag ("mac-app" when utmSource is not a valid tag).
    static QUrl url(const QString &utmSource);
    QUrl url() const { return url(utmSource_); }

private:
    QString utmSource_;
};

} // namespace bramble
