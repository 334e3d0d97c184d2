#pragma once
#include "app/controller/BreakWindows.hpp"
#include "app/controller/BusyDetector.hpp"
#include "app/controller/ReminderModel.hpp"
#include "kit/IcuCalendar.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "platform/idle/IdleTime.hpp"
#include "platform/loginitem/test/MemoryLoginItem.hpp"
#include "platform/notifications/test/RecordingNotificationCenter.hpp"
#include "platform/session/SessionEvents.hpp"
#include "platform/widgetcenter/WidgetCenter.hpp"

#include <memory>

namespace vorelo::testing {

// Break windows that count what they are asked to show.
class CountingBreakWindows final : public BreakWindows {
public:
    struct Calls {
        int breaks = 0;
        int overlays = 0;
        int prompts = 0;
        int eyeBreaks = 0;
        std::function<void(bool)> eyeDone;
    };
    explicit CountingBreakWindows(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}

    void showBreak(const tamble::BreakRoutine &, std::function<void(bool, qint64)>) override { ++calls_->breaks; }
    void closeAll() override { calls_->eyeDone = nullptr; }
    void showOverlays(const QString &, Action, Action, Action) override { ++calls_->overlays; }
    void closeOverlays() override {}
    void showPrompt(const QString &, const QString &, QList<PromptAction>) override { ++calls_->prompts; }
    void closePrompt() override {}
    void showEyeBreak(qint64, std::function<void(bool)> onDone) override
    {
        ++calls_->eyeBreaks;
        calls_->eyeDone = std::move(onDone);
    }
    bool hasEyePanel() const override { return bool(calls_->eyeDone); }
    void closeEyePanel() override { calls_->eyeDone = nullptr; }

private:
    std::shared_ptr<Calls> calls_;
};

// The user is always busy, for the same reason.
class AlwaysBusy final : public BusyDetector {
public:
    explicit AlwaysBusy(QString reason) : reason_(std::move(reason)) {}
    std::optional<QString> busyReason(const tamble::ReminderSettings &, tamble::Date) override { return reason_; }

private:
    QString reason_;
};

// A controller on a manual clock in New York (Tuesday 2024-03-12 10:00), with in-memory services.
// Settings written to `standard` before model() is first called are the stored ones.
struct InterfaceFixture {
    ReminderModel &model()
    {
        if (!model_) {
            ReminderModel::Services services;
            services.clock = &clock;
            services.calendar = &calendar;
            services.standard = &standard;
            services.bundleInfo = &info;
            services.makeGroupSuite = [](const QString &) { return std::make_unique<MemoryDefaults>(); };
            services.windows = std::make_unique<CountingBreakWindows>(windows);
            services.busy = std::move(busy);
            auto center = std::make_unique<RecordingNotificationCenter>();
            notifications = center.get();
            services.notificationCenter = std::move(center);
            auto item = std::make_unique<MemoryLoginItem>();
            loginItem = item.get();
            services.loginItem = std::move(item);
            services.startTimer = false;
            model_ = std::make_unique<ReminderModel>(std::move(services));
        }
        return *model_;
    }

    // For an owner that keeps the controller itself; the fixture's services stay with the fixture.
    std::unique_ptr<ReminderModel> takeModel()
    {
        model();
        return std::move(model_);
    }

    void storeSettings(const tamble::ReminderSettings &settings)
    {
        standard.set(QString::fromLatin1(ReminderModel::settingsKey), QByteArray::fromStdString(settings.toJson()));
    }
    // Moves the clock on and runs one tick.
    void tickAfter(double seconds)
    {
        clock.advance(seconds);
        model().tick();
    }
    tamble::DayStats today() { return model().stats().day(model().now(), calendar); }

    ManualClock clock{tamble::Date::fromUnix(1710252000)};
    tamble::IcuCalendar calendar{"America/New_York", "en_US"};
    MemoryDefaults standard;
    tamble::InfoDictionary info{{"TambleAppGroup", std::string("group.test")}};
    std::shared_ptr<CountingBreakWindows::Calls> windows = std::make_shared<CountingBreakWindows::Calls>();
    RecordingNotificationCenter *notifications = nullptr;
    MemoryLoginItem *loginItem = nullptr;
    // Set before the first model() call to replace the detector that is never busy.
    std::unique_ptr<BusyDetector> busy;

private:
    std::unique_ptr<ReminderModel> model_;
};

} // namespace vorelo::testing
