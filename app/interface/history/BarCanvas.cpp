#include "app/interface/history/BarCanvas.hpp"

#include "platform/modules/ModuleLoader.hpp"

namespace vorelo {

const BarCanvas *BarCanvas::load(QString *error, const QString &folder)
{
    return static_cast<const BarCanvas *>(ModuleLoader::load(QStringLiteral("charts"), error, folder));
}

} // namespace vorelo
