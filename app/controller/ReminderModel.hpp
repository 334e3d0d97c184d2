#pragma once
// moc cannot parse the standard library headers that the kit's JSON pulls in.
#ifndef Q_MOC_RUN
#include "kit/Calendar.hpp"
#include "kit/InfoDictionary.hpp"
#include "kit/ReminderEngine.hpp"
#include "kit/ReminderSettings.hpp"
#include "kit/Stats.hpp"
#include "kit/StatsSummary.hpp"
#include "kit/WidgetSnapshot.hpp"
// Complete types for the services the caller hands over.
#include "app/controller/BreakWindows.hpp"
#include "app/controller/BusyDetector.hpp"
#include "platform/idle/IdleTime.hpp"
#include "platform/loginitem/LoginItem.hpp"
#include "platform/session/SessionEvents.hpp"
#include "platform/widgetcenter/WidgetCenter.hpp"
#endif
#include "platform/notifications/NotificationCenter.hpp"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace vorelo {

class BreakWindows;
class BusyDetector;
class Clock;
class IdleSampler;
class Defaults;
class IdleTime;
class LoginItem;
class NotificationHandler;
class SessionEvents;
class WidgetCenter;

// The application's one controller: owns the reminder engine, the statistics and the settings,
// drives the one-second tick, delivers reminders, answers the user's actions, persists its state
// and publishes the widget snapshot. Main thread only. Each observed property has its own change
// signal; now, notificationsAllowed, launchAtLogin, holdReason, chosen and onboarded announce only
// real changes, the engine only real changes on a tick and every write otherwise, stats every write.
class ReminderModel : public QObject {
    Q_OBJECT
public:
    // Everything the controller talks to. The raw pointers must outlive the controller; the rest
    // it owns.
    struct Services {
        Clock *clock = nullptr;
        // The user's calendar and time zone.
        const tamble::Calendar *calendar = nullptr;
        // The standard suite: settings, statistics, pauses.
        Defaults *standard = nullptr;
        // The information dictionary that names the application group (default: the program's).
        const tamble::InfoDictionary *bundleInfo = nullptr;
        // Makes the suite of the application group; none when it cannot be made.
        std::function<std::unique_ptr<Defaults>(const QString &group)> makeGroupSuite;
        std::unique_ptr<IdleTime> idle;
        // Default: a detector that never finds the user busy.
        std::unique_ptr<BusyDetector> busy;
        std::unique_ptr<NotificationCenter> notificationCenter;
        std::unique_ptr<BreakWindows> windows;
        std::unique_ptr<LoginItem> loginItem;
        std::unique_ptr<WidgetCenter> widgetCenter;
        // Sleep, screens and lock; none observes nothing.
        std::unique_ptr<SessionEvents> sessionEvents;
        // Tests drive tick() by hand.
        bool startTimer = true;
    };

    // Standard-suite keys.
    static constexpr const char *settingsKey = "settings";
    static constexpr const char *statsKey = "stats.v1";
    static constexpr const char *onboardedKey = "onboarded";
    static constexpr const char *pauseUntilKey = "pause.until";
    static constexpr const char *pauseIndefiniteKey = "pause.indefinite";
    static constexpr const char *lastRoutineKey = "lastRoutine";

    static constexpr int ticksPerSave = 30;
    static constexpr int statsKeptDays = 120;
    static constexpr qint64 snoozeMinutes = 10;
    static constexpr qint64 eyeBreakSeconds = 20;
    static constexpr double longestAwayBreak = 14400; // four hours
    static constexpr int guidedBreakMinimumSeconds = 20;

    explicit ReminderModel(Services services, QObject *parent = nullptr);
    ~ReminderModel() override;

    // The live controller, for the actions that run outside any view; empty before the first
    // controller exists and after it is gone.
    static ReminderModel *shared();

    // Observed state.
    const tamble::ReminderEngine &engine() const { return engine_; }
    const tamble::Stats &stats() const { return stats_; }
    tamble::Date now() const { return now_; }
    bool notificationsAllowed() const { return notificationsAllowed_; }
    bool launchAtLogin() const { return launchAtLogin_; }
    const std::optional<QString> &holdReason() const { return holdReason_; }
    const tamble::ReminderSettings &chosen() const { return chosen_; }
    bool onboarded() const { return onboarded_; }

    BreakWindows &windows() { return *windows_; }
    int unsavedTicks() const { return unsavedTicks_; }
    const std::optional<tamble::WidgetSnapshot> &lastSnapshot() const { return lastSnapshot_; }
    const tamble::Calendar &calendar() const { return *calendar_; }
    // The standard suite, for the few view settings kept beside the controller's own keys.
    Defaults &standardDefaults() const { return *standard_; }
    // Why changes to the standard suite are not saved (they hold in memory); none while all is saved.
    std::optional<QString> saveProblem() const;
    // The identifier of the notification that says saves fail.
    static constexpr const char *saveProblemIdentifier = "save-problem";
    // The identifier of every reminder posted as a notification.
    static constexpr const char *reminderIdentifier = "tamble";

    void saveStats();
    // The application ends: the statistics are saved and the widget is told what holds while
    // Vorelo does not run.
    void willTerminate();

    // The one-second step and reminder delivery.
    void tick();
    void handle(const tamble::ReminderEngine::Tick &answer);
    // Delivers a stand reminder now without counting it (also the test reminder and the preview).
    void promptStand(bool fullScreen);
    void promptSit();
    void postNotification(bool sit, const QString &title, const QString &body);
    // What the notification center could not show goes to the prompt panel, if the engine still
    // awaits that reminder now.
    void deliverAnotherWay(const NotificationRequest &request);
    // A guided-break panel is up: the windows still hold the completion startBreak() gave them.
    bool guidedBreakRuns() const { return !guidedBreak_.expired(); }

    // User actions.
    void finishOnboarding();
    void startBreak();
    void finishBreak(bool completed, qint64 elapsed);
    void stoodUp();
    void satDown();
    void snooze(qint64 minutes);
    // None: until resumed.
    void pause(std::optional<qint64> minutes);
    void pauseUntilTomorrowMorning();
    void resume();
    void setFocusPaused(bool paused);
    void finishEyeBreak(bool done);
    void record(const tamble::Stats::Event &event);
    void refreshAfterChange();

    // Settings and permissions.
    void updateSettings(const std::function<void(tamble::ReminderSettings &)> &change);
    void setEnabled(bool enabled);
    void disableCalendarHold();
    void setLaunchAtLogin(bool on);
    void requestNotificationPermission(std::function<void()> done = {});
    void refreshNotificationStatus(std::function<void()> done = {});
    void notificationAuthorizationStatus(std::function<void(NotificationAuthorization)> done);

    // The widget snapshot and the texts views show.
    void writeWidgetSnapshot(bool force);
    tamble::WidgetSnapshot makeSnapshot() const;
    // While Vorelo does not run no reminder comes: reminders off, with today's counts.
    tamble::WidgetSnapshot makeStoppedSnapshot() const;
    std::optional<double> remaining() const;
    bool isPaused() const;
    std::optional<QString> pauseText() const;
    std::int64_t streak() const;
    tamble::StatsSummary summary(std::int64_t days) const;
    std::string csv(std::int64_t days) const;
    std::optional<QString> menuBarText() const;
    // The whole minutes that text counts (0 under a minute), for a tray that has no room for the text.
    std::optional<qint64> menuBarMinutes() const;
    std::optional<QImage> menuBarImage() const;
    // The progress that image shows, in twentieths.
    std::optional<double> menuBarProgress() const;
    // The 16 × 16 point ring at scale 2, black on transparent for the tray to tint; cached per progress.
    static QImage ringImage(double progress);
    // Draws that ring in black into the 16 × 16 frame at the painter's origin (scale the painter for other sizes).
    static void paintRing(QPainter &painter, double progress);

    // System events.
    void wentAway();
    void cameBack();

signals:
    void engineChanged();
    void statsChanged();
    void nowChanged();
    void notificationsAllowedChanged();
    void launchAtLoginChanged();
    void holdReasonChanged();
    void chosenChanged();
    void onboardedChanged();

private:
    void observeSystemEvents();
    void storeSnapshot(const tamble::WidgetSnapshot &snap);
    void setNow(tamble::Date now);
    // Reads the clock and keeps the reading as `now`: a countdown re-armed from that moment then
    // starts at its whole length, not a minute above it until the next tick.
    tamble::Date readClock();
    void setNotificationsAllowed(bool allowed);
    void setLaunchAtLoginValue(bool on);
    void setHoldReason(std::optional<QString> reason);
    void setChosen(const tamble::ReminderSettings &settings);
    void setOnboarded(bool onboarded);
    template <typename F> void changeEngine(F &&change);
    void engineWasChanged();
    // countsChanged false: only standing time was added, which no count or streak reads.
    template <typename F> void changeStats(F &&change, bool countsChanged = true);
    void removeDelivered();
    // Whether a reminder of the request's kind is still what the engine waits an answer to.
    bool stillAwaited(const NotificationRequest &request) const;
    void showStandPanel(const QString &body);
    void showSitPanel(const QString &body);
    // A button's action: runs the operation while the controller exists.
    std::function<void()> whileAlive(void (ReminderModel::*operation)());
    void snoozeTenMinutes();
    // Keeps a stored value that cannot be read under "<key>.damaged-<UTC time>" before it is
    // replaced, once per distinct content and only the newest few.
    void keepDamaged(const char *key);
    // Tells the user once when saves begin to fail, and again only after they worked in between.
    void watchSaves(Defaults &suite);
    void onSaveProblemChanged();
    void tellSaveProblem();
    Defaults *groupSuite();
    QString cachedMinutesText(qint64 minutes) const;
    struct TodayCounts {
        std::int64_t breaks = 0;
        std::int64_t eyeBreaks = 0;
        std::int64_t streak = 0;
    };
    // Today's counts and the streak walk back through the calendar; the tick needs them every
    // second but they change only with a recorded event, the goal or the day.
    TodayCounts todayCounts() const;

    Services services_;
    Clock *clock_;
    const tamble::Calendar *calendar_;
    Defaults *standard_;
    std::unique_ptr<Defaults> group_;

    tamble::ReminderEngine engine_;
    tamble::Stats stats_;
    tamble::Date now_;
    bool notificationsAllowed_ = true;
    bool launchAtLogin_ = false;
    std::optional<QString> holdReason_;
    QTimer *timer_ = nullptr;
    std::unique_ptr<NotificationHandler> notifications_;
    std::unique_ptr<BusyDetector> busy_;
    std::unique_ptr<BreakWindows> windows_;
    std::unique_ptr<IdleSampler> idle_;
    int unsavedTicks_ = 0;
    std::optional<tamble::WidgetSnapshot> lastSnapshot_;
    tamble::ReminderSettings chosen_;
    bool onboarded_ = false;
    bool toldSaveProblem_ = false;
    // Lives as long as the windows hold the running guided break's completion.
    std::weak_ptr<const void> guidedBreak_;
    // The stand reminder shown last is the test reminder, which no engine state awaits.
    bool trialShown_ = false;

    std::uint64_t statsVersion_ = 0;
    // Every change of the statistics (standing time too), and the one the stored copy holds.
    std::uint64_t statsWrites_ = 0;
    std::optional<std::uint64_t> savedStatsWrites_;
    std::uint64_t engineVersion_ = 0;
    // What the last snapshot compared was made from; the same inputs make the same snapshot.
    struct {
        bool valid = false;
        std::uint64_t engineVersion = 0;
        std::uint64_t statsVersion = 0;
        bool paused = false;
        tamble::Date dayStart, nextDayStart;
    } snapshotInputs_;
    mutable struct {
        bool valid = false;
        std::uint64_t statsVersion = 0;
        std::int64_t goal = 0;
        tamble::Date dayStart, nextDayStart;
        TodayCounts counts;
    } todayCache_;

    // The menu-bar countdown changes once a minute; formatting it each second would be wasted.
    mutable struct {
        qint64 minutes = -1;
        QString locale;
        QString text;
    } menuBarTextCache_;
};

template <typename F> void ReminderModel::changeEngine(F &&change)
{
    change(engine_);
    engineWasChanged();
}

template <typename F> void ReminderModel::changeStats(F &&change, bool countsChanged)
{
    change(stats_);
    if (countsChanged)
        ++statsVersion_;
    ++statsWrites_;
    emit statsChanged();
}

} // namespace vorelo
