#pragma once
#include "platform/widgetcenter/WidgetCenter.hpp"

#include <QDBusConnection>

namespace vorelo {

// "Reload all timelines" as a D-Bus signal on the session bus, with no arguments:
//   path      /app/vorelo/Vorelo/WidgetCenter
//   interface app.vorelo.Vorelo.WidgetCenter
//   member    ReloadAllTimelines
// It is sent from the application's session-bus connection, the one that owns the application's
// name (the application id, "app.vorelo.Vorelo"); a listener connects with that service name so
// that only the application is heard. The snapshot itself is in the shared group suite; the signal
// carries nothing but the news.
class DBusWidgetCenter final : public WidgetCenter {
public:
    static constexpr const char *path = "/app/vorelo/Vorelo/WidgetCenter";
    static constexpr const char *interface = "app.vorelo.Vorelo.WidgetCenter";
    static constexpr const char *member = "ReloadAllTimelines";

    explicit DBusWidgetCenter(QDBusConnection bus);
    void reloadAllTimelines() override;

private:
    QDBusConnection bus_;
};

} // namespace vorelo
