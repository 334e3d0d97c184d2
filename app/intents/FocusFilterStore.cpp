/*
 * Keeps the Focus filter's one setting in a JSON defaults file under the user's config folder.
 * openSuite makes the folder and opens the file. load and save then read and write pauseReminders
 * through any Defaults suite.
 */
#include "app/intents/FocusFilterStore.hpp"

#include "platform/defaults/file/FileDefaults.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorelo::focusfilterstore {

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/vorelo/focus-filter.json");
}

std::unique_ptr<FileDefaults> openSuite()
{
    const QString file = path();
    // The result is ignored, and mkpath also succeeds when the folder already exists, so opening
    // the suite again is harmless.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return std::make_unique<FileDefaults>(file);
}

TambleFocusFilter load(const Defaults &suite)
{
    return TambleFocusFilter{suite.boolValue(QLatin1String(pauseRemindersKey)).value_or(false)};
}

void save(Defaults &suite, const TambleFocusFilter &filter)
{
    suite.set(QLatin1String(pauseRemindersKey), filter.pauseReminders);
}

} // namespace vorelo::focusfilterstore
