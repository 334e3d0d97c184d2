// The StatusNotifierItem against a watcher and host on a private session bus.
#include "platform/tray/SystemTrayItem.hpp"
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

template <typename T> T demarshal(const QVariant &value)
{
    return qdbus_cast<T>(value.value<QDBusArgument>());
}

// An icon painter that records what it is asked and paints an opaque, known colour.
struct Painter {
    QList<TrayIconRequest> requests;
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
        client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("tray-client"));
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        item.reset();
        watcher.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-client"));
    }
    void startWatcher()
    {
        watcher = std::make_unique<TestWatcher>(QString::fromStdString(bus.address()));
        ASSERT_TRUE(watcher->registered);
    }
    std::unique_ptr<StatusNotifierItem> makeItem(bool labels = true)
    {
        return std::make_unique<StatusNotifierItem>(
            client, StatusNotifierItem::Options{QStringLiteral("app.vorelo.Vorelo"), QStringLiteral("Vorelo"), labels});
    }

    PrivateBus bus;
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
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    ASSERT_EQ(watcher->items, QStringList{item->serviceName()});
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
    ASSERT_EQ(pixmaps.size(), qsizetype(std::size(StatusNotifierItem::iconSizes)));
    for (qsizetype i = 0; i < pixmaps.size(); ++i) {
        const int size = StatusNotifierItem::iconSizes[i];
        EXPECT_EQ(pixmaps[i].width, size);
        EXPECT_EQ(pixmaps[i].height, size);
        ASSERT_EQ(pixmaps[i].bytes.size(), size * size * 4);
        EXPECT_EQ(pixmaps[i].bytes.left(4), QByteArray("\xff\x0a\x14\x1e", 4));
    }
    for (const auto &request : painter.requests) {
        EXPECT_TRUE(request.labelBeside) << "this host shows the label; the icon need not carry it";
        EXPECT_FALSE(request.foreground) << "the panel's colour is unknown: the icon has to suit any";
    }

    // A new countdown reaches the host as a label change.
    watcher->follow(item->serviceName());
    item->setFace(painter.face(QStringLiteral("44m")));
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

    EXPECT_EQ(watcher->call(service, "Activate", {640, 12}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(item->anchor().contains(QPoint(640, 12))) << "the panel opens where the click was";
    EXPECT_EQ(watcher->call(service, "ContextMenu", {0, 0}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(activations, 2) << "no menu of our own: the panel opens";
    EXPECT_TRUE(item->anchor().isEmpty()) << "a host that cannot tell where leaves the place open";

    // Scrolling and the middle button are answered and change nothing; a malformed call is refused.
    EXPECT_EQ(watcher->call(service, "Scroll", {3, QStringLiteral("vertical")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(watcher->call(service, "SecondaryActivate", {1, 1}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(watcher->call(service, "Activate", {QStringLiteral("x"), QStringLiteral("y")}).type(),
              QDBusMessage::ErrorMessage);
    EXPECT_EQ(watcher->call(service, "Activate", {}).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(watcher->call(service, "Activate", {1, 1}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(activations, 3);
}

TEST_F(StatusNotifierItemTest, RegistersAgainWhenAWatcherComesBack)
{
    item = makeItem();
    int changes = 0;
    QObject::connect(item.get(), &TrayItem::hostChanged, [&] { ++changes; });
    waitFor([] { return false; }, 100);
    EXPECT_FALSE(item->isShown()) << "no watcher, no tray";

    startWatcher();
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    EXPECT_EQ(watcher->items, QStringList{item->serviceName()});
    watcher.reset(); // the panel goes away
    ASSERT_TRUE(waitFor([&] { return !item->isShown(); }));
    startWatcher(); // and restarts
    ASSERT_TRUE(waitFor([&] { return item->isShown(); }));
    EXPECT_EQ(changes, 3);
}

TEST_F(StatusNotifierItemTest, TheSystemItemFollowsTheWatcherAndKeepsItsFace)
{
    SystemTrayItem tray(client, {QStringLiteral("app.vorelo.Vorelo"), QStringLiteral("Vorelo"), QStringLiteral("ubuntu:GNOME")});
    tray.setFace(painter.face(QStringLiteral("12m")));
    EXPECT_NE(dynamic_cast<XEmbedTrayItem *>(&tray.backend()), nullptr) << "no watcher: the XEmbed tray";
    EXPECT_FALSE(tray.showsLabel());

    startWatcher();
    ASSERT_TRUE(waitFor([&] { return tray.isShown(); }));
    auto *sni = dynamic_cast<StatusNotifierItem *>(&tray.backend());
    ASSERT_NE(sni, nullptr);
    EXPECT_TRUE(tray.showsLabel());
    EXPECT_EQ(watcher->properties(sni->serviceName()).value("XAyatanaLabel").toString(), "12m");
    int activations = 0;
    QObject::connect(&tray, &TrayItem::activated, [&] { ++activations; });
    watcher->call(sni->serviceName(), "Activate", {5, 5});
    EXPECT_EQ(activations, 1);

    watcher.reset();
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
    EXPECT_EQ(pixmap.bytes.left(4), QByteArray("\xff\x01\x02\x03", 4));
    EXPECT_EQ(pixmap.toImage(), image);
    SniPixmap bad = pixmap;
    bad.bytes.chop(1);
    EXPECT_TRUE(bad.toImage().isNull());
}

} // namespace
} // namespace vorelo::testing
