#pragma once
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace vorelo::testing {

// Where a test leaves a picture for a visual review: renders/<name>.png in the build folder
// (VORELO_BUILD_DIR, else the working folder).
inline QString renderPath(const QString &name)
{
    const char *build = std::getenv("VORELO_BUILD_DIR");
    QDir dir(QString::fromLocal8Bit(build ? build : "."));
    dir.mkpath(QStringLiteral("renders"));
    return dir.filePath(QStringLiteral("renders/") + name + QStringLiteral(".png"));
}

// Grabs what the widget shows and saves it under renderPath(name); false when either fails.
inline bool saveRender(QWidget &widget, const QString &name)
{
    const QPixmap image = widget.grab();
    return !image.isNull() && image.save(renderPath(name));
}

} // namespace vorelo::testing
