#include "platform/urlschemes/portal/PortalSchemeHandler.hpp"
#include "platform/urlschemes/xdg/XdgMimeSchemeHandler.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <optional>

using namespace vorelo;
using vorelo::testing::waitFor;

namespace {

// The answer a lookup gives, waited for with the slack a process or a bus round trip may need.
template <typename Ask> std::optional<bool> answerOf(Ask ask)
{
    QObject context;
    std::optional<bool> answer;
    int answers = 0;
    ask(&context, [&](bool found) {
        answer = found;
        ++answers;
    });
    if (!waitFor([&] { return answer.has_value(); }, 30000))
        return std::nullopt;
    EXPECT_EQ(answers, 1);
    return answer;
}

// Environment variables set for one test and put back after it.
class ScopedEnvironment {
public:
    void set(const char *name, const QByteArray &value)
    {
        saved_.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> saved_;
};

// A portal that knows the "appstream" scheme, and one from before SchemeSupported.
class Portal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")
public slots:
    bool SchemeSupported(const QString &scheme, const QVariantMap &) { return scheme == u"appstream"; }
};

class OldPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")
public slots:
    QDBusObjectPath OpenURI(const QString &, const QString &, const QVariantMap &) { return {}; }
};

} // namespace

TEST(XdgMimeSchemeHandler, AsksXdgMimeForTheDefaultHandler)
{
    vorelo::testing::TempHome home;
    const auto system = home.root() / "system";
    const auto configDirs = home.root() / "xdg";
    ScopedEnvironment environment;
    environment.set("XDG_DATA_DIRS", QByteArray::fromStdString(system.string()));
    environment.set("XDG_CONFIG_DIRS", QByteArray::fromStdString(configDirs.string()));
    environment.set("XDG_CURRENT_DESKTOP", "X-Generic");
    const auto ask = [](const QString &scheme, const QString &program = QStringLiteral("xdg-mime")) {
        return answerOf([&](QObject *context, SchemeHandlerAnswer answer) {
            askXdgMimeSchemeHandler(scheme, context, std::move(answer), program);
        });
    };

    EXPECT_EQ(ask(QStringLiteral("appstream")), false);
    vorelo::testing::writeFile(system / "applications/kde/centre.desktop",
                               "[Desktop Entry]\nType=Application\nName=Centre\nExec=true %U\n"
                               "MimeType=text/plain;x-scheme-handler/appstream;\n");
    EXPECT_EQ(ask(QStringLiteral("appstream")), true);
    EXPECT_EQ(ask(QStringLiteral("appstreamx")), false);
    EXPECT_EQ(ask(QStringLiteral("appstream"), QStringLiteral("/nonexistent/xdg-mime")), false);
}

TEST(PortalSchemeHandler, AsksThePortalAndTakesNoAnswerAsNo)
{
    vorelo::testing::PrivateBus bus;
    QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("client"));
    const auto ask = [&](const QString &scheme) {
        return answerOf([&](QObject *context, SchemeHandlerAnswer answer) {
            askPortalSchemeHandler(scheme, client, context, std::move(answer));
        });
    };
    EXPECT_EQ(ask(QStringLiteral("appstream")), false); // no portal at all

    Portal portal;
    OldPortal oldPortal;
    for (QObject *server : {static_cast<QObject *>(&portal), static_cast<QObject *>(&oldPortal)}) {
        QDBusConnection serverBus =
            QDBusConnection::connectToBus(QString::fromStdString(bus.address()), server->metaObject()->className());
        ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), server,
                                             QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        const bool current = server == &portal;
        EXPECT_EQ(ask(QStringLiteral("appstream")), current);
        EXPECT_EQ(ask(QStringLiteral("mailto")), false);
        QDBusConnection::disconnectFromBus(serverBus.name());
    }
    QDBusConnection::disconnectFromBus(client.name());
}

#include "SchemeHandlersTest.moc"
