// The StatusNotifierItem against a watcher and host on a private session bus.
#include "platform/tray/SystemTrayItem.hpp"
#include "platform/tray/sni/DBusMenu.hpp"
#include "platform/tray/sni/StatusNotifierItem.hpp"
#include "platform/tray/tests/TestWatcher.hpp"
#include "platform/tray/xembed/XEmbedTrayItem.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <gtest/gtest.h>
#include <memory>

namespace vorelo::testing {
namespace {

// Property values come back from the bus as QDBusArgument, and this reads them into T through the
// registered operators.
template <typename T> T demarshal(const QVariant &value)
{
    return qdbus_cast<T>(value.value<QDBusArgument>());
}

// An icon painter that records what it is asked and paints an opaque, known colour.
struct Painter {
    // Every request the host's drawing makes, so the tests can check sizes, labelBeside and
    // foreground.
    QList<TrayIconRequest> requests;
    // Opaque, so the first bytes of every pixmap are predictable.
    QColor colour = QColor(10, 20, 30);
    TrayFace face(const QString &label, const QString &title = QStringLiteral("Vorelo reminders on"))
    {
        TrayFace f;
        f.icon = [this](const TrayIconRequest &r) {
            requests << r;
            QImage image(r.size, QImage::Format_ARGB32);
            image.fill(colour);
            return image;
        };
        f.label = label;
        f.toolTipTitle = title;
        f.toolTipText = label;
        return f;
    }
};

class StatusNotifierItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The item's own connection to the private bus; the watcher uses a connection of its own,
        // so calls between them really cross the bus.
        client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("tray-client"));
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        // The item goes before the watcher and before the connection closes, so it unregisters on
        // a live connection.
        item.reset();
        watcher.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-client"));
    }
    void startWatcher()
    {
        watcher = std::make_unique<TestWatcher>(QString::fromStdString(bus.address()));
        ASSERT_TRUE(watcher->registered);
    }
    // Always the same id and title; labels sets whether the host is said to show the label.
    std::unique_ptr<StatusNotifierItem> makeItem(bool labels = true)
    {
        return std::make_unique<StatusNotifierItem>(
            client, StatusNotifierItem::Options{QStringLiteral("app.vorelo.Vorelo"), QStringLiteral("Vorelo"), labels});
    }

    PrivateBus bus;
    // Not connected until SetUp replaces it with the private bus connection.
    QDBusConnection client{QString()};
    std::unique_ptr<TestWatcher> watcher;
    std::unique_ptr<StatusNotifierItem> item;
    Painter painter;
};

TEST_F(StatusNotifierItemTest, TheHostReadsTheLabelTheIconsAndTheToolTip)
{
    startWatcher();
    item = makeItem();
    item->setFace(painter.face(QStringLiteral("45m")));
    // Registration is answered asynchronously, so the test waits for the reply to mark the item
    // shown.
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    ASSERT_EQ(watcher->items, QStringList{item->serviceName()});
    // The watcher records who sent the registration: the client connection's unique name.
    EXPECT_EQ(watcher->senders.first(), client.baseService());

    const QVariantMap p = watcher->properties(item->serviceName());
    EXPECT_EQ(p.value("Category").toString(), "ApplicationStatus");
    EXPECT_EQ(p.value("Id").toString(), "app.vorelo.Vorelo");
    EXPECT_EQ(p.value("Title").toString(), "Vorelo");
    EXPECT_EQ(p.value("Status").toString(), "Active");
    EXPECT_EQ(p.value("ItemIsMenu").toBool(), false) << "a click activates; there is no menu to open";
    EXPECT_EQ(p.value("XAyatanaLabel").toString(), "45m");
    const auto tip = demarshal<SniToolTip>(p.value("ToolTip"));
    EXPECT_EQ(tip.title, "Vorelo reminders on");
    EXPECT_EQ(tip.text, "45m");

    // One image per common panel size, each drawn for its size, in network byte order.
    const auto pixmaps = demarshal<QList<SniPixmap>>(p.value("IconPixmap"));
    // One pixmap per entry of iconSizes, in the same order, since the painter never returns a null
    // image.
    ASSERT_EQ(pixmaps.size(), qsizetype(std::size(StatusNotifierItem::iconSizes)));
    for (qsizetype i = 0; i < pixmaps.size(); ++i) {
        const int size = StatusNotifierItem::iconSizes[i];
        EXPECT_EQ(pixmaps[i].width, size);
        EXPECT_EQ(pixmaps[i].height, size);
        ASSERT_EQ(pixmaps[i].bytes.size(), size * size * 4);
        // The first pixel is the painter's opaque colour, with alpha first and then red, green and
        // blue.
        EXPECT_EQ(pixmaps[i].bytes.left(4), QByteArray("\xff\x0a\x14\x1e", 4));
    }
    for (const auto &request : painter.requests) {
        EXPECT_TRUE(request.labelBeside) << "this host shows the label; the icon need not carry it";
        EXPECT_FALSE(request.foreground) << "the panel's colour is unknown: the icon has to suit any";
    }

    // A new countdown reaches the host as a label change.
    watcher->follow(item->serviceName());
    item->setFace(painter.face(QStringLiteral("44m")));
    // The label signal and NewIcon arrive as separate messages, so the test waits for both.
    ASSERT_TRUE(waitFor([&] { return !watcher->labels.isEmpty() && watcher->changes.contains("NewIcon"); }));
    EXPECT_EQ(watcher->labels, QStringList{"44m"});
    EXPECT_EQ(watcher->properties(item->serviceName()).value("XAyatanaLabel").toString(), "44m");
    EXPECT_TRUE(watcher->changes.contains("NewToolTip"));
}

TEST_F(StatusNotifierItemTest, WhereTheHostShowsNoLabelTheIconCarriesIt)
{
    startWatcher();
    item = makeItem(false);
    item->setFace(painter.face(QStringLiteral("45m")));
    EXPECT_FALSE(item->showsLabel());
    ASSERT_FALSE(painter.requests.isEmpty());
    for (const auto &request : painter.requests)
        EXPECT_FALSE(request.labelBeside);
}

TEST_F(StatusNotifierItemTest, ClicksFromTheHostActivateTheItem)
{
    startWatcher();
    item = makeItem();
    item->setFace(painter.face(QString()));
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    int activations = 0;
    QObject::connect(item.get(), &TrayItem::activated, [&] { ++activations; });
    const QString service = item->serviceName();

    // Activate is answered synchronously, so the count is already updated when the call returns.
    EXPECT_EQ(watcher->call(service, "Activate", {640, 12}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(activations, 1);
    // The anchor is the 16×16 square around the reported point.
    EXPECT_TRUE(item->anchor().contains(QPoint(640, 12))) << "the panel opens where the click was";
    EXPECT_EQ(watcher->call(service, "ContextMenu", {0, 0}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(activations, 2) << "no menu of our own: the panel opens";
    // The point (0, 0) clears the remembered click.
    EXPECT_TRUE(item->anchor().isEmpty()) << "a host that cannot tell where leaves the place open";

    // Scrolling and the middle button are answered and change nothing; a malformed call is refused.
    EXPECT_EQ(watcher->call(service, "Scroll", {3, QStringLiteral("vertical")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(watcher->call(service, "SecondaryActivate", {1, 1}).type(), QDBusMessage::ReplyMessage);
    // Arguments of the wrong types or count match no slot, so QtDBus replies with an error and
    // nothing is activated.
    EXPECT_EQ(watcher->call(service, "Activate", {QStringLiteral("x"), QStringLiteral("y")}).type(),
              QDBusMessage::ErrorMessage);
    EXPECT_EQ(watcher->call(service, "Activate", {}).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(watcher->call(service, "Activate", {1, 1}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(activations, 3);
}

TEST_F(StatusNotifierItemTest, TheToolTipIsEscapedForHostsThatReadMarkup)
{
    startWatcher();
    item = makeItem();
    item->setFace(painter.face(QStringLiteral("<1m"), QStringLiteral("Vorelo & <b>")));
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    const auto tip = demarshal<SniToolTip>(watcher->properties(item->serviceName()).value("ToolTip"));
    EXPECT_EQ(tip.text, "&lt;1m") << "in the last minute the countdown starts with '<'";
    EXPECT_EQ(tip.title, "Vorelo &amp; &lt;b&gt;");
    EXPECT_EQ(watcher->properties(item->serviceName()).value("XAyatanaLabel").toString(), "<1m") << "the label is plain text";
}

// Hosts such as waybar and Xfce's panel show the item's exported menu on a right click and never
// ask the item: those get a small menu whose entries are the panel's own.
TEST_F(StatusNotifierItemTest, HostsThatShowOnlyAMenuGetOneExported)
{
    startWatcher();
    item = makeItem();
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    const QString service = item->serviceName();
    EXPECT_EQ(watcher->properties(service).value("Menu").value<QDBusObjectPath>().path(), "/NO_DBUSMENU")
        << "no entries, no menu";

    int opened = 0, quit = 0;
    // The underscore in the second title checks the escaping of labels.
    item->setMenu({{QStringLiteral("Open Vorelo"), [&] { ++opened; }}, {QStringLiteral("Quit_now"), [&] { ++quit; }}});
    const QString path = watcher->properties(service).value("Menu").value<QDBusObjectPath>().path();
    ASSERT_EQ(path, "/MenuBar");
    const QVariantMap menuProperties = watcher->menuProperties(service, path);
    EXPECT_EQ(menuProperties.value("Version").toUInt(), 3u);
    EXPECT_EQ(menuProperties.value("Status").toString(), "normal");
    EXPECT_EQ(menuProperties.value("TextDirection").toString(), "ltr");

    // A depth of -1 asks for the whole tree; any nonzero depth lists the entries.
    const QDBusMessage layoutReply = watcher->callMenu(service, path, "GetLayout", {0, -1, QStringList()});
    ASSERT_EQ(layoutReply.type(), QDBusMessage::ReplyMessage) << layoutReply.errorMessage().toStdString();
    EXPECT_EQ(layoutReply.signature(), "u(ia{sv}av)");
    const auto root = qdbus_cast<DBusMenuLayout>(layoutReply.arguments().at(1).value<QDBusArgument>());
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.properties.value("children-display").toString(), "submenu");
    ASSERT_EQ(root.children.size(), 2);
    EXPECT_EQ(root.children[0].id, 1);
    EXPECT_EQ(root.children[0].properties.value("label").toString(), "Open Vorelo");
    // Doubled, so hosts show the underscore instead of using it as an access key.
    EXPECT_EQ(root.children[1].properties.value("label").toString(), "Quit__now") << "an underscore is not an access key";
    const auto alone = qdbus_cast<DBusMenuLayout>(
        watcher->callMenu(service, path, "GetLayout", {0, 0, QStringList()}).arguments().at(1).value<QDBusArgument>());
    EXPECT_TRUE(alone.children.isEmpty()) << "depth 0: the item alone";

    const QDBusMessage group =
        watcher->callMenu(service, path, "GetGroupProperties", {QVariant::fromValue(QList<int>{2, 1, 9}), QStringList{"label"}});
    ASSERT_EQ(group.type(), QDBusMessage::ReplyMessage);
    const auto items = qdbus_cast<QList<DBusMenuItemProperties>>(group.arguments().at(0).value<QDBusArgument>());
    // Only two items come back: the dropped id causes no error.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, 2);
    EXPECT_EQ(items[1].properties.value("label").toString(), "Open Vorelo");
    EXPECT_EQ(watcher->callMenu(service, path, "GetProperty", {1, QStringLiteral("label")}).arguments().value(0)
                  .value<QDBusVariant>().variant().toString(),
              "Open Vorelo");
    // False: the menu never needs refreshing before it is shown.
    EXPECT_EQ(watcher->callMenu(service, path, "AboutToShow", {0}).arguments().value(0).toBool(), false);

    // A click comes as an event; the choice runs once the host has its answer.
    EXPECT_EQ(watcher->callMenu(service, path, "Event",
                                {2, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}).type(),
              QDBusMessage::ReplyMessage);
    // The callback is queued, so the test waits for it instead of checking right after the reply.
    ASSERT_TRUE(waitFor([&] { return quit == 1; }));
    watcher->callMenu(service, path, "Event", {1, QStringLiteral("hovered"), QVariant::fromValue(QDBusVariant(0)), 0u});
    watcher->callMenu(service, path, "Event", {0, QStringLiteral("opened"), QVariant::fromValue(QDBusVariant(0)), 0u});
    const QDBusMessage events = watcher->callMenu(
        service, path, "EventGroup",
        {QVariant::fromValue(QList<DBusMenuEvent>{{1, QStringLiteral("clicked"), QDBusVariant(0), 0}, {7, QStringLiteral("clicked"), QDBusVariant(0), 0}})});
    ASSERT_EQ(events.type(), QDBusMessage::ReplyMessage) << events.errorMessage().toStdString();
    // Id 7 comes back as an error while id 1 still runs, so one bad id does not cancel the batch.
    EXPECT_EQ(qdbus_cast<QList<int>>(events.arguments().at(0).value<QDBusArgument>()), QList<int>{7});
    ASSERT_TRUE(waitFor([&] { return opened == 1; }));

    // Wrong calls get an error and change nothing.
    for (const auto &[method, args] : std::initializer_list<std::pair<const char *, QVariantList>>{
             {"GetLayout", {5, -1, QStringList()}},
             {"Event", {9, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}},
             {"GetProperty", {1, QStringLiteral("icon-name")}},
             {"AboutToShow", {-1}},
             {"Event", {QStringLiteral("x")}}})
        EXPECT_EQ(watcher->callMenu(service, path, method, args).type(), QDBusMessage::ErrorMessage) << method;
    // Only 5 is unknown; the root id 0 is always known.
    const QDBusMessage toShow = watcher->callMenu(service, path, "AboutToShowGroup", {QVariant::fromValue(QList<int>{0, 5})});
    EXPECT_EQ(qdbus_cast<QList<int>>(toShow.arguments().at(1).value<QDBusArgument>()), QList<int>{5});
    // A condition that never holds gives any wrongly queued callback time to run before the counts
    // are checked.
    waitFor([] { return false; }, 50);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(quit, 1);
}

// A host may send a click for the menu it showed after the menu has been replaced: the ids of the
// old entries name nothing any more, so the click runs no entry of the new menu.
TEST_F(StatusNotifierItemTest, AClickOnAReplacedMenuIsRefused)
{
    startWatcher();
    item = makeItem();
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    const QString service = item->serviceName();
    QStringList ran;
    const auto entry = [&](const QString &title) { return TrayMenuEntry{title, [&ran, title] { ran << title; }}; };
    const auto childIds = [&] {
        const QDBusMessage reply = watcher->callMenu(service, "/MenuBar", "GetLayout", {0, -1, QStringList()});
        QList<int> ids;
        for (const auto &child : demarshal<DBusMenuLayout>(reply.arguments().value(1)).children)
            ids << child.id;
        return ids;
    };
    const auto click = [&](int id) {
        return watcher->callMenu(service, "/MenuBar", "Event",
                                 {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}).type();
    };

    item->setMenu({entry("Open Vorelo"), entry("Quit")});
    const QList<int> before = childIds();
    ASSERT_EQ(before.size(), 2);
    // Ids carry on from the first menu: 1 and 2 before, 3, 4 and 5 now.
    item->setMenu({entry("Pause"), entry("Delete history"), entry("Quit")});
    const QList<int> after = childIds();
    ASSERT_EQ(after.size(), 3);
    for (const int id : after)
        EXPECT_FALSE(before.contains(id)) << "id " << id << " was an entry of the old menu";

    for (const int stale : before)
        EXPECT_EQ(click(stale), QDBusMessage::ErrorMessage) << stale;
    const QDBusMessage group = watcher->callMenu(
        service, "/MenuBar", "EventGroup",
        {QVariant::fromValue(QList<DBusMenuEvent>{{before[1], QStringLiteral("clicked"), QDBusVariant(0), 0}})});
    // EventGroup returns the stale id as an error instead of failing the whole call.
    EXPECT_EQ(qdbus_cast<QList<int>>(group.arguments().value(0).value<QDBusArgument>()), QList<int>{before[1]});
    EXPECT_EQ(click(after[2]), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitFor([&] { return !ran.isEmpty(); }));
    waitFor([] { return false; }, 50);
    // Only the new Quit ran; neither stale id reached an entry.
    EXPECT_EQ(ran, QStringList{"Quit"});
}

TEST_F(StatusNotifierItemTest, RegistersAgainWhenAWatcherComesBack)
{
    item = makeItem();
    int changes = 0;
    QObject::connect(item.get(), &TrayItem::hostChanged, [&] { ++changes; });
    // With no watcher, the registration call fails and isShown stays false.
    waitFor([] { return false; }, 100);
    EXPECT_FALSE(item->isShown()) << "no watcher, no tray";

    startWatcher();
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    EXPECT_EQ(watcher->items, QStringList{item->serviceName()});
    watcher.reset(); // the panel goes away
    ASSERT_TRUE(waitFor([&] { return !item->isShown(); }));
    startWatcher(); // and restarts
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    // Three changes: shown, hidden and shown again. The owner changes and the failed first
    // registration add none, since setRegistered emits only on a change.
    EXPECT_EQ(changes, 3);
}

TEST_F(StatusNotifierItemTest, TheSystemItemFollowsTheWatcherAndKeepsItsFace)
{
    SystemTrayItem tray(client, {QStringLiteral("app.vorelo.Vorelo"), QStringLiteral("Vorelo"), QStringLiteral("ubuntu:GNOME")});
    tray.setFace(painter.face(QStringLiteral("12m")));
    tray.setMenu({{QStringLiteral("Quit"), [] {}}});
    // Before a watcher exists the backend is the XEmbed tray, which reports no label even on a
    // GNOME desktop.
    EXPECT_NE(dynamic_cast<XEmbedTrayItem *>(&tray.backend()), nullptr) << "no watcher: the XEmbed tray";
    EXPECT_FALSE(tray.showsLabel());

    startWatcher();
    ASSERT_TRUE(waitFor([&] { return tray.isShown(); }));
    auto *sni = dynamic_cast<StatusNotifierItem *>(&tray.backend());
    ASSERT_NE(sni, nullptr);
    EXPECT_TRUE(tray.showsLabel());
    EXPECT_EQ(watcher->properties(sni->serviceName()).value("XAyatanaLabel").toString(), "12m");
    EXPECT_EQ(watcher->properties(sni->serviceName()).value("Menu").value<QDBusObjectPath>().path(), "/MenuBar");
    int activations = 0;
    QObject::connect(&tray, &TrayItem::activated, [&] { ++activations; });
    watcher->call(sni->serviceName(), "Activate", {5, 5});
    EXPECT_EQ(activations, 1);

    watcher.reset();
    // Once the watcher goes, the tray changes back to the XEmbed backend.
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<XEmbedTrayItem *>(&tray.backend()) != nullptr; }));
}

TEST(StatusNotifierHosts, LabelsShowOnTheAppIndicatorFamily)
{
    const struct {
        const char *desktop;
        bool labels;
    } cases[] = {{"GNOME", true},  {"ubuntu:GNOME", true}, {"Unity", true}, {"MATE", true},
                 {"KDE", false},   {"XFCE", false},        {"", false},     {"GNOME-Flashback:GNOME", true},
                 {"gnome", true},  {"X-Cinnamon", false}};
    // Matching splits on ':' and ignores case: "ubuntu:GNOME" matches through its second part,
    // "gnome" matches, and the empty string has no parts.
    for (const auto &c : cases)
        EXPECT_EQ(StatusNotifierItem::hostShowsLabels(QString::fromLatin1(c.desktop)), c.labels) << c.desktop;
}

TEST(SniPixmaps, RoundTripInNetworkByteOrder)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(0, 0, QColor(1, 2, 3, 255));
    image.setPixelColor(2, 1, QColor(200, 100, 50, 128));
    const SniPixmap pixmap = SniPixmap::fromImage(image);
    // The pixel at (0, 0) comes first, with alpha before red, green and blue.
    EXPECT_EQ(pixmap.bytes.left(4), QByteArray("\xff\x01\x02\x03", 4));
    EXPECT_EQ(pixmap.toImage(), image);
    SniPixmap bad = pixmap;
    // One byte short of width × height × 4, so the size check in toImage fails and gives a null
    // image.
    bad.bytes.chop(1);
    EXPECT_TRUE(bad.toImage().isNull());
}

} // namespace
} // namespace vorelo::testing
