#include "app/controller/ReminderModel.hpp"

#include "app/controller/BreakWindows.hpp"
#include "app/controller/BusyDetector.hpp"
#include "app/controller/IdleSampler.hpp"
#include "app/controller/NotificationHandler.hpp"
#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/clock/Clock.hpp"
#include "platform/defaults/Defaults.hpp"
#include "platform/idle/IdleTime.hpp"
#include "platform/loginitem/LoginItem.hpp"
#include "platform/session/SessionEvents.hpp"
#include "platform/texts/Texts.hpp"
#include "platform/widgetcenter/WidgetCenter.hpp"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

namespace vorelo {

namespace {

// A QPointer, so shared() returns null once the model is destroyed.
QPointer<ReminderModel> &sharedModel()
{
    static QPointer<ReminderModel> model;
    return model;
}

// Stand-ins for services a caller left out, so the controller never checks for null.
class NoLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return false; }
    std::optional<QString> setEnabled(bool) override { return QStringLiteral("No login item service"); }
};

class NoWidgetCenter final : public WidgetCenter {
public:
    void reloadAllTimelines() override {}
};

class NoNotificationCenter final : public NotificationCenter {
public:
    void setCategories(const QList<NotificationCategory> &) override {}
    void add(const NotificationRequest &) override {}
    void removeAllDelivered() override {}
    // Answers at once, inside the call, with a refusal.
    void requestAuthorization(std::function<void(bool)> done) override { done(false); }
    void authorizationStatus(std::function<void(NotificationAuthorization)> done) override
    {
        done(NotificationAuthorization::denied);
    }
};

} // namespace

ReminderModel *ReminderModel::shared()
{
    return sharedModel().data();
}

ReminderModel::ReminderModel(Services services, QObject *parent)
    : QObject(parent),
      services_(std::move(services)),
      clock_(services_.clock),
      calendar_(services_.calendar),
      standard_(services_.standard),
      engine_(tamble::ReminderSettings(), tamble::Date())
{
    Q_ASSERT(clock_ && calendar_ && standard_);
    if (!services_.idle)
        services_.idle = std::make_unique<NoIdleTime>();
    if (!services_.notificationCenter)
        services_.notificationCenter = std::make_unique<NoNotificationCenter>();
    if (!services_.loginItem)
        services_.loginItem = std::make_unique<NoLoginItem>();
    if (!services_.widgetCenter)
        services_.widgetCenter = std::make_unique<NoWidgetCenter>();
    if (!services_.bundleInfo)
        services_.bundleInfo = &mainBundleInfo();
    Q_ASSERT(services_.windows);

    // One reading for everything set up here: a countdown armed a moment after `now` was taken
    // would start a minute above the interval ("46m" for 45).
    const tamble::Date start = clock_->now();
    now_ = start;
    notificationsAllowed_ = true;
    launchAtLogin_ = services_.loginItem->isEnabled();
    holdReason_.reset();
    notifications_ = std::make_unique<NotificationHandler>(*services_.notificationCenter);
    // The desktop's route for notifications changes while we run; a reminder it took away
    // unanswered, or never showed, comes up in the prompt panel instead.
    connect(services_.notificationCenter.get(), &NotificationCenter::authorizationChanged, this,
            [this] { refreshNotificationStatus(); });
    connect(services_.notificationCenter.get(), &NotificationCenter::undelivered, this, &ReminderModel::deliverAnotherWay);
    // Without a given detector, the probe-less one is used; it never reports busy.
    busy_ = services_.busy ? std::move(services_.busy) : std::make_unique<BusyDetector>();
    // windows_ takes ownership, which leaves services_.windows null afterwards, as moving busy
    // does for services_.busy.
    windows_ = std::move(services_.windows);
    idle_ = std::make_unique<IdleSampler>(*services_.idle);
    unsavedTicks_ = 0;
    lastSnapshot_.reset();

    tamble::ReminderSettings settings;
    const auto storedSettings = standard_->data(settingsKey);
    // Stored bytes that fail to decode, or a value under the key that is not data, are set aside,
    // and the defaults are used.
    if (storedSettings) {
        if (auto decoded = tamble::ReminderSettings::fromJson(storedSettings->toStdString()))
            settings = *decoded;
        else
            keepDamaged(settingsKey);
    } else if (standard_->value(settingsKey)) {
        keepDamaged(settingsKey);
    }
    // Stored settings show that setup was done before, even without the onboarded flag.
    onboarded_ = standard_->boolValue(onboardedKey).value_or(false) || storedSettings.has_value();
    chosen_ = settings;
    engine_ = tamble::ReminderEngine(settings, start);

    const auto storedStats = standard_->data(statsKey);
    std::optional<tamble::Stats> decodedStats;
    if (storedStats)
        decodedStats = tamble::Stats::fromJson(storedStats->toStdString());
    // True when the stored statistics decoded or nothing is stored; only a damaged value makes it
    // false.
    const bool statsStored = decodedStats.has_value() || !standard_->value(statsKey);
    if (decodedStats)
        stats_ = std::move(*decodedStats);
    else if (standard_->value(statsKey))
        keepDamaged(statsKey);
    const std::size_t loadedDays = stats_.days.size();
    // Drops days older than statsKeptDays. If any go, the day count differs, savedStatsWrites_
    // stays unset, and the first save writes the pruned copy.
    stats_.prune(statsKeptDays, start, *calendar_);
    // The stored copy already holds these statistics (absent ones are empty ones): saves write
    // only once they change.
    if (statsStored && stats_.days.size() == loadedDays)
        savedStatsWrites_ = statsWrites_;

    // An indefinite pause wins over a dated one, and a pause date already past is ignored.
    if (standard_->boolValue(pauseIndefiniteKey).value_or(false)) {
        engine_.pause(std::nullopt, start);
    } else if (const auto until = standard_->date(pauseUntilKey)) {
        if (*until > start)
            engine_.pause(*until, start);
    }

    watchSaves(*standard_);
    // Another process's copy may differ from ours: the next save writes ours again.
    connect(standard_, &Defaults::changedExternally, this, [this] { savedStatsWrites_.reset(); });
    // From here on, shared() returns this model until another one replaces it or this one is
    // destroyed.
    sharedModel() = this;
    notifications_->model = this;
    notifications_->registerCategories();
    observeSystemEvents();

    // Without startTimer no timer exists, and tick runs only when something calls it.
    if (services_.startTimer) {
        timer_ = new QTimer(this);
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(1000);
        connect(timer_, &QTimer::timeout, this, &ReminderModel::tick);
        timer_->start();
    }
    // Queued, so the notification status is read once the event loop runs, after construction.
    QMetaObject::invokeMethod(this, [this] { refreshNotificationStatus(); }, Qt::QueuedConnection);
    writeWidgetSnapshot(true);
}

ReminderModel::~ReminderModel() = default;

void ReminderModel::keepDamaged(const char *key)
{
    const auto value = standard_->value(key);
    if (!value)
        return;
    // Copies are named key.damaged-yyyyMMddTHHmmssZ in UTC; a second copy within the same second
    // gets -2, then -3, and so on.
    const QString prefix = QLatin1String(key) + QLatin1String(".damaged-");
    QStringList copies;
    for (const QString &k : standard_->keys())
        if (k.startsWith(prefix))
            copies << k;
    // The value stays damaged until the next change: a start that meets it again keeps nothing new.
    for (const QString &copy : copies)
        if (standard_->value(copy) == value)
            return;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = prefix + stamp;
    for (int n = 2; copies.contains(aside); ++n)
        aside = prefix + stamp + u'-' + QString::number(n);
    standard_->set(aside, *value);
    copies << aside;
    // The stamps sort in time order; the oldest copies go.
    copies.sort();
    // Keeps at most Defaults::keptDamagedCopies copies. The stamp is fixed-width and starts with
    // the year, so name order is time order.
    while (copies.size() > Defaults::keptDamagedCopies)
        standard_->remove(copies.takeFirst());
    qWarning().noquote() << QStringLiteral("Stored \"%1\" could not be read; kept as \"%2\", starting from defaults.")
                                .arg(QLatin1String(key), aside);
}

std::optional<QString> ReminderModel::saveProblem() const
{
    return standard_->saveProblem();
}

void ReminderModel::watchSaves(Defaults &suite)
{
    connect(&suite, &Defaults::saveProblemChanged, this, &ReminderModel::onSaveProblemChanged);
    onSaveProblemChanged();
}

void ReminderModel::onSaveProblemChanged()
{
    // A failure of either store counts. toldSaveProblem_ allows one report per failing spell and
    // is cleared once both stores save again.
    const bool failing = standard_->saveProblem() || (group_ && group_->saveProblem());
    if (!failing) {
        toldSaveProblem_ = false;
        return;
    }
    if (toldSaveProblem_)
        return;
    toldSaveProblem_ = true;
    // After the action that met the problem has opened and closed its windows.
    QMetaObject::invokeMethod(this, &ReminderModel::tellSaveProblem, Qt::QueuedConnection);
}

void ReminderModel::tellSaveProblem()
{
    std::optional<QString> problem = standard_->saveProblem();
    if (!problem && group_)
        problem = group_->saveProblem();
    if (!problem)
        return; // saved meanwhile
    const QString title = text("Vorelo cannot save your changes");
    const QString body = text("%@ Your changes are kept while Vorelo runs and saved as soon as this is fixed.", {*problem});
    // Goes out as a notice notification when notifications are allowed; otherwise the prompt panel
    // shows it with a single OK button.
    if (notificationsAllowed_)
        services_.notificationCenter->add(NotificationRequest{QLatin1String(saveProblemIdentifier), title, body,
                                                              QLatin1String(NotificationHandler::noticeCategory), false});
    else
        windows_->showPrompt(title, body, {{text("OK"), [] {}}}); // the panel closes itself
}

void ReminderModel::observeSystemEvents()
{
    // Connections to this object end with it, so a late event does nothing.
    if (auto *events = services_.sessionEvents.get()) {
        connect(events, &SessionEvents::willSleep, this, &ReminderModel::wentAway);
        connect(events, &SessionEvents::screensDidSleep, this, &ReminderModel::wentAway);
        connect(events, &SessionEvents::didWake, this, &ReminderModel::cameBack);
        connect(events, &SessionEvents::screensDidWake, this, &ReminderModel::cameBack);
        connect(events, &SessionEvents::screenLocked, this, &ReminderModel::wentAway);
        connect(events, &SessionEvents::screenUnlocked, this, &ReminderModel::cameBack);
    }
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ReminderModel::willTerminate);
}

void ReminderModel::saveStats()
{
    // Zeroed even when nothing gets written, so the count of ticks since a save starts over.
    unsavedTicks_ = 0;
    // What is stored already holds these statistics: encoding them again would change nothing.
    if (savedStatsWrites_ == statsWrites_)
        return;
    standard_->set(statsKey, QByteArray::fromStdString(stats_.toJson()));
    savedStatsWrites_ = statsWrites_;
}

void ReminderModel::engineWasChanged()
{
    ++engineVersion_;
    emit engineChanged();
}

void ReminderModel::willTerminate()
{
    saveStats();
    // A widget left counting down would show a break as due for good; the next start publishes
    // the running state again.
    if (groupSuite())
        storeSnapshot(makeStoppedSnapshot());
}

void ReminderModel::wentAway()
{
    changeEngine([&](tamble::ReminderEngine &e) { e.wentAway(readClock()); });
}

void ReminderModel::cameBack()
{
    double away = 0;
    changeEngine([&](tamble::ReminderEngine &e) { away = e.cameBack(readClock()); });
    const double threshold = double(engine_.settings.idleBreakMinutes) * 60;
    // The absence counts as a break taken when it lasts at least the idle-break length and at most
    // longestAwayBreak: with idleBreakMinutes 5, from 300 s up to that cap.
    if (away >= threshold && away <= longestAwayBreak)
        record(tamble::Stats::Event::breakTaken(false));
    // Overlays and prompts left from before the absence are closed on return.
    windows_->closeOverlays();
    windows_->closePrompt();
    // The schedule starts afresh: the reminder still shown is answered, counted or not.
    removeDelivered();
}

void ReminderModel::setNow(tamble::Date now)
{
    if (now == now_)
        return;
    now_ = now;
    emit nowChanged();
}

void ReminderModel::setNotificationsAllowed(bool allowed)
{
    if (allowed == notificationsAllowed_)
        return;
    notificationsAllowed_ = allowed;
    emit notificationsAllowedChanged();
}

void ReminderModel::setLaunchAtLoginValue(bool on)
{
    if (on == launchAtLogin_)
        return;
    launchAtLogin_ = on;
    emit launchAtLoginChanged();
}

void ReminderModel::setHoldReason(std::optional<QString> reason)
{
    if (reason == holdReason_)
        return;
    holdReason_ = std::move(reason);
    emit holdReasonChanged();
}

void ReminderModel::setChosen(const tamble::ReminderSettings &settings)
{
    if (settings == chosen_)
        return;
    chosen_ = settings;
    emit chosenChanged();
}

void ReminderModel::setOnboarded(bool onboarded)
{
    if (onboarded == onboarded_)
        return;
    onboarded_ = onboarded;
    emit onboardedChanged();
}

void ReminderModel::removeDelivered()
{
    trialShown_ = false;
    services_.notificationCenter->removeAllDelivered();
}

} // namespace vorelo
