#include "fetch/FetchHelperPath.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vorelo::fetch {

QString helperFromPrograms()
{
    return QStringLiteral(VORELO_FETCH_FROM_PROGRAMS);
}

QString helperBeside(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + u'/' + helperFromPrograms());
}

QString helperOfThisProgram()
{
    static const QString helper = [] {
#ifdef VORELO_UPDATE_TESTING
        // Test builds: tests that run a program from the build tree say where the build's helper is.
        const QString given = qEnvironmentVariable("VORELO_TEST_FETCH_HELPER");
        if (!given.isEmpty())
            return given;
#endif
        return helperBeside(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    }();
    return helper;
}

} // namespace vorelo::fetch
