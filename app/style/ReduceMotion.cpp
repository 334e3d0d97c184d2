/*
 * Answers whether the desktop has turned animations off. The first call made once an application
 * object exists starts a single background settings read; until it replies, or if the key is
 * missing, the answer stays false.
 */
#include "app/style/ReduceMotion.hpp"

#include "platform/desktop/GSettingsQuery.hpp"

#include <QCoreApplication>

namespace vorelo {

bool reduceMotionPreferred()
{
    static bool reduce = false;
    static bool asked = false;
    if (!asked && QCoreApplication::instance()) {
        asked = true;
        auto *query = new GSettingsQuery(QStringLiteral("org.gnome.desktop.interface"),
                                         QStringLiteral("enable-animations"), QCoreApplication::instance());
        query->read([query](std::optional<QByteArray> value) {
            reduce = value == "false";
            query->deleteLater();
        });
    }
    return reduce;
}

} // namespace vorelo
