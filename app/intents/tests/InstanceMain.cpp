// A stand-in for the running application, started by D-Bus activation in the tests: it serves the
// actions and claims the application's name at once, but makes its controller only a second later.
#include "app/intents/ActionsService.hpp"
#include "app/intents/tests/IntentsFixture.hpp"
#include "platform/bundleinfo/BundleInfo.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString appId = vorelo::bundleString(vorelo::mainBundleInfo(), vorelo::bundlekeys::identifier);
    vorelo::ActionsService service(bus, appId);
    if (!service.isRegistered() || !bus.registerService(appId))
        return 1;

    std::unique_ptr<vorelo::testing::ModelFixture> fixture;
    QTimer::singleShot(1000, [&] { fixture = std::make_unique<vorelo::testing::ModelFixture>(); });
    // Ends with its bus.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!bus.isConnected())
            app.quit();
    });
    watch.start(100);
    const int status = app.exec();
    fixture.reset();
    return status;
}
