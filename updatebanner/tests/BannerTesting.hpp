#pragma once
#include "kit/InfoDictionary.hpp"
#include "platform/badge/test/MemoryLauncherBadge.hpp"
#include "tests/support/WaitFor.hpp"
#include "updatebanner/UpdateBanner.hpp"
#include "updatebanner/UpdateBannerHost.hpp"
#include "updatebanner/UpdateBannerView.hpp"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vorelo::testing {

// A window of the application with one label filling its content.
inline std::unique_ptr<QWidget> makeWindow(int width, int height, Qt::WindowFlags flags = Qt::Window)
{
    auto window = std::make_unique<QWidget>(nullptr, flags);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new QLabel(QStringLiteral("Content"), window.get());
    content->setObjectName(QStringLiteral("content"));
    content->setAlignment(Qt::AlignCenter);
    content->setMinimumSize(10, 10);
    layout->addWidget(content);
    window->resize(width, height);
    return window;
}

inline std::unique_ptr<QWidget> makeFrameless(int width, int height)
{
    return makeWindow(width, height, Qt::Window | Qt::FramelessWindowHint);
}

// Shows the window and makes it the active one.
inline bool activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return waitFor([&] { return QApplication::activeWindow() == window; });
}

inline UpdateBanner::Offer offer(const QString &version = QStringLiteral("2.0"))
{
    UpdateBanner::Offer o;
    o.appName = QStringLiteral("Vorelo");
    o.version = version;
    o.currentVersion = QStringLiteral("1.4");
    o.notes = QStringLiteral("• Faster reminders\n• Fewer surprises");
    o.notesURL = QUrl(QStringLiteral("https://vorelo.app/notes/2.0"));
    return o;
}

// The alerts the banner raised while it lives, on its bars or on the application.
class Announcements : public QObject {
public:
    explicit Announcements(UpdateBanner &banner)
    {
        connect(&banner, &UpdateBanner::announced, this, [this](QObject *target, const QString &text) {
            auto *bar = qobject_cast<UpdateBannerView *>(target);
            heard.push_back({target, text, bar ? bar->accessibleDescription() : QString()});
        });
    }
    struct Heard {
        QObject *target;
        QString text;
        QString description; // what assistive technologies read on the bar
    };
    std::vector<Heard> heard;
};

// A banner of its own with a badge in memory; closes every window a test left.
class BannerFixture : public ::testing::Test {
protected:
    BannerFixture() : banner(UpdateBanner::Services{&badge, &bundle}) {}
    ~BannerFixture() override
    {
        banner.host().stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    tamble::InfoDictionary bundle{{"CFBundleDisplayName", std::string("Vorelo")},
                                  {"CFBundleShortVersionString", std::string("1.4")}};
    MemoryLauncherBadge badge;
    UpdateBanner banner;
};

} // namespace vorelo::testing
