// The eye break appearing while the user types, on GNOME's compositor started headless: GNOME gives
// every new window the keyboard, and the keys typed on must press nothing on the panel. The keys
// come through Mutter's remote-desktop service, as from a keyboard.
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vorelo::testing;

namespace {

// Linux input key codes.
constexpr uint32_t keyShift = 42, keyA = 30, keyB = 48, keySpace = 57, keyReturn = 28;

// Reads the probe's lines until `wanted` (true) or its output ends or stays silent for `timeout`;
// every line read is kept in `seen`.
bool readUntil(Subprocess &probe, const std::string &wanted, std::vector<std::string> &seen,
               std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    while (auto line = probe.readLine(timeout)) {
        seen.push_back(*line);
        if (*line == wanted)
            return true;
    }
    return false;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string all;
    for (const auto &line : lines)
        all += line + "; ";
    return all;
}

TEST(WaylandPanels, KeysTypedOnAsTheEyeBreakAppearsPressNothingOnGnome)
{
    HeadlessCompositor compositor(HeadlessCompositor::Kind::mutter);
    if (!compositor.started())
        GTEST_SKIP() << compositor.whyNot();
    auto bus = QDBusConnection::connectToBus(QString::fromStdString(compositor.busAddress()), "panels-mutter");
    // Plain calls, no proxy objects: nothing is left cached on the connection.
    const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    QDBusMessage created = bus.call(QDBusMessage::createMethodCall(
        service, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession"));
    if (created.type() == QDBusMessage::ErrorMessage || created.arguments().isEmpty())
        GTEST_SKIP() << "no remote-desktop session: " << created.errorMessage().toStdString();
    const QString session = created.arguments().front().value<QDBusObjectPath>().path();
    auto callSession = [&](const char *method, const QVariantList &arguments = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, session, "org.gnome.Mutter.RemoteDesktop.Session", method);
        call.setArguments(arguments);
        return bus.call(call);
    };
    QDBusMessage started = callSession("Start");
    if (started.type() == QDBusMessage::ErrorMessage)
        GTEST_SKIP() << "the remote-desktop session does not start: " << started.errorMessage().toStdString();
    auto type = [&](uint32_t key) {
        for (const bool down : {true, false}) {
            QDBusMessage reply = callSession("NotifyKeyboardKeycode", {key, down});
            ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        }
    };

    // The seat gets its keyboard with the first key; the probe starts after that.
    type(keyShift);

    auto env = compositor.clientEnvironment();
    env.push_back("QT_QPA_PLATFORM=wayland");
    Subprocess probe({VORELO_TYPING_PROBE}, env);
    std::vector<std::string> seen;
    ASSERT_TRUE(readUntil(probe, "work active", seen)) << joined(seen) << compositor.log();

    // The user types; the first letter brings up the eye break.
    type(keyA);
    ASSERT_TRUE(readUntil(probe, "eye shown", seen, std::chrono::seconds(15))) << joined(seen);
    // GNOME hands the new panel the keyboard a moment later (or not at all: then the keys stay with
    // the window in use, which is as good).
    const bool active = readUntil(probe, "eye active", seen, std::chrono::seconds(10));
    std::printf("the eye break %s the keyboard\n", active ? "took" : "did not take");

    for (uint32_t key : {keySpace, keyB, keySpace, keyReturn})
        type(key);
    EXPECT_TRUE(readUntil(probe, "keys 5", seen)) << joined(seen);
    for (const std::string &line : seen)
        EXPECT_NE(line, "skipped") << "a key typed for the window in use skipped the eye break";
    QDBusConnection::disconnectFromBus("panels-mutter");
}

} // namespace
