/*
 * Loads the module named "updates" from a folder and casts what its entry returns back to an
 * UpdateModule.
 */
#include "updates/UpdateModule.hpp"

#include "platform/modules/ModuleLoader.hpp"

namespace vorelo::updates {

UpdateModule *UpdateModule::load(QString *error, const QString &folder)
{
    return static_cast<UpdateModule *>(ModuleLoader::load(QStringLiteral("updates"), error, folder));
}

} // namespace vorelo::updates
