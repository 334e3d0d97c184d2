#include "platform/urlschemes/portal/PortalSchemeHandler.hpp"
#include "platform/urlschemes/xdg/XdgMimeSchemeHandler.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

using namespace vorelo;
using vorelo::testing::waitFor;

namespace {

// The answer a lookup gives, waited for with the slack a process or a bus round trip may need.
template <typename Ask> std::optional<bool> answerOf(Ask ask)
{
    // The context lives on the stack for the whole wait, so the answer is never dropped for lack
    // of a receiver.
    QObject context;
    std::optional<bool> answer;
    int answers = 0;
    ask(&context, [&](bool found) {
        answer = found;
        ++answers;
    });
    // No answer within 30 s yields nullopt, which differs from both true and false in the
    // EXPECT_EQ checks.
    if (!waitFor([&] { return answer.has_value(); }, 30000))
        return std::nullopt;
    // An answer delivered more than once shows up here as a count above 1.
    EXPECT_EQ(answers, 1);
    return answer;
}

// A portal that knows the "appstream" scheme, and one from before SchemeSupported.
class Portal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")
public slots:
    // Answers true only for the exact scheme "appstream".
    bool SchemeSupported(const QString &scheme, const QVariantMap &) { return scheme == u"appstream"; }
};

// Exports only OpenURI, so a SchemeSupported call to it fails as an unknown method.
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
    vorelo::testing::ScopedEnvironment environment;
    // The system data directory starts empty, so no installed application can claim the scheme at
    // first.
    environment.set("XDG_DATA_DIRS", system.string());
    environment.set("XDG_CONFIG_DIRS", configDirs.string());
    environment.set("XDG_CURRENT_DESKTOP", "X-Generic");
    const auto ask = [](const QString &scheme, const QString &program = QStringLiteral("xdg-mime")) {
        return answerOf([&](QObject *context, SchemeHandlerAnswer answer) {
            askXdgMimeSchemeHandler(scheme, context, std::move(answer), program);
        });
    };

    // With no desktop entry anywhere, xdg-mime names no handler.
    EXPECT_EQ(ask(QStringLiteral("appstream")), false);
    // The entry sits in a subdirectory of applications and lists the scheme among its MIME types.
    vorelo::testing::writeFile(system / "applications/kde/centre.desktop",
                               "[Desktop Entry]\nType=Application\nName=Centre\nExec=true %U\n"
                               "MimeType=text/plain;x-scheme-handler/appstream;\n");
    EXPECT_EQ(ask(QStringLiteral("appstream")), true);
    // A scheme that merely starts with a known one must not match.
    EXPECT_EQ(ask(QStringLiteral("appstreamx")), false);
    // A program that cannot start counts as no.
    EXPECT_EQ(ask(QStringLiteral("appstream"), QStringLiteral("/nonexistent/xdg-mime")), false);
}

// Whether a process has not yet ended: its /proc entry stays, as a zombie, until it is reaped.
bool running(const std::string &pid)
{
    const std::string stat = vorelo::testing::readFile("/proc/" + pid + "/stat");
    // The state letter follows the last ") ", since the command name in parentheses may itself
    // hold spaces or parentheses.
    const auto state = stat.rfind(") ");
    return state != std::string::npos && stat.size() > state + 2 && stat[state + 2] != 'Z' && stat[state + 2] != 'X';
}

TEST(XdgMimeSchemeHandler, AHungLookupIsCutShortAndEndedWithWhatItStarted)
{
    vorelo::testing::TempHome home;
    const auto tool = home.root() / "bin/xdg-mime";
    // Hangs in a program of its own, as a lookup stuck on the desktop's database would.
    vorelo::testing::writeFile(tool, "#!/bin/sh\n"
                                     "sleep 600 &\n"
                                     "echo $! > \"$(dirname \"$0\")/helper\"\n"
                                     "wait\n");
    // Makes the script executable by its owner.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    const auto answered = answerOf([&](QObject *context, SchemeHandlerAnswer answer) {
        // A 2000 ms timeout is far shorter than the sleep, so only the timeout can end this
        // lookup.
        askXdgMimeSchemeHandler(QStringLiteral("appstream"), context, std::move(answer),
                                QString::fromStdString(tool.string()), 2000);
    });
    EXPECT_EQ(answered, false) << "no answer in time means no";
    const std::string helper = vorelo::testing::readFile(home.root() / "bin/helper");
    ASSERT_FALSE(helper.empty()) << "the tool did not start";
    // The helper is a grandchild of the lookup, so ending only the tool would leave it running.
    EXPECT_TRUE(waitFor([&] { return !running(helper.substr(0, helper.find('\n'))); }))
        << "what the tool started is ended with it";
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
    // Nobody owns the portal name yet, so the call errors and the answer is false.
    EXPECT_EQ(ask(QStringLiteral("appstream")), false); // no portal at all

    Portal portal;
    OldPortal oldPortal;
    // Each server is exported in turn on a connection of its own, named after its class, under the
    // same path and service name.
    for (QObject *server : {static_cast<QObject *>(&portal), static_cast<QObject *>(&oldPortal)}) {
        QDBusConnection serverBus =
            QDBusConnection::connectToBus(QString::fromStdString(bus.address()), server->metaObject()->className());
        ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), server,
                                             QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        const bool current = server == &portal;
        // Only the portal with SchemeSupported may say yes; the old one must read as no.
        EXPECT_EQ(ask(QStringLiteral("appstream")), current);
        EXPECT_EQ(ask(QStringLiteral("mailto")), false);
        // Disconnecting frees the service name for the next server.
        QDBusConnection::disconnectFromBus(serverBus.name());
    }
    QDBusConnection::disconnectFromBus(client.name());
}

#include "SchemeHandlersTest.moc"
