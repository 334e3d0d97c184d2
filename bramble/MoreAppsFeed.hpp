#pragma once
#include "bramble/MoreAppsEntry.hpp"

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace bramble {

// The catalogue document.
struct MoreAppsFeed {
    qint64 schema = 1;
    std::vector<MoreAppsEntry> apps;

    bool operator==(const MoreAppsFeed &) const = default;

    // The JSON form: required members always, absent optional members left out.
    QByteArray encode() const;
};

} // namespace bramble
