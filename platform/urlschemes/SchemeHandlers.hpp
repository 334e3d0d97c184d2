#pragma once
#include <QString>
#include <QStringList>

namespace vorelo {

// Whether an installed application says it opens links of the scheme ("appstream"): a desktop entry
// under <data dir>/applications listing "x-scheme-handler/<scheme>" among its types. The data
// folders default to $XDG_DATA_HOME and $XDG_DATA_DIRS.
bool hasSchemeHandler(const QString &scheme, const QStringList &dataDirs = {});

} // namespace vorelo
