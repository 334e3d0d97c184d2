// What the widget, the menu bar and the panel read: the snapshot and the status texts.
#include "app/controller/ReminderModel.hpp"

#include "app/controller/DurationText.hpp"
#include "platform/defaults/Defaults.hpp"
#include "platform/formats/LocaleFormats.hpp"
#include "platform/symbols/Symbols.hpp"
#include "platform/texts/Texts.hpp"
#include "platform/widgetcenter/WidgetCenter.hpp"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vorelo {

Defaults *ReminderModel::groupSuite()
{
    if (!group_) {
        const auto name = tamble::WidgetSnapshot::appGroup(*services_.bundleInfo);
        if (!name || !services_.makeGroupSuite)
            return nullptr;
        group_ = services_.makeGroupSuite(QString::fromStdString(*name));
        if (group_)
            watchSaves(*group_);
    }
    return group_.get();
}

tamble::WidgetSnapshot ReminderModel::makeSnapshot() const
{
    using Status = tamble::WidgetSnapshot::Status;
    const auto &s = engine_.settings;
    tamble::WidgetSnapshot snap;
    snap.updated = now_;
    if (!s.enabled)
        snap.status = Status::off;
    else if (isPaused())
        snap.status = Status::paused;
    else if (engine_.isHeld)
        snap.status = Status::waiting;
    else if (!engine_.nextDue)
        snap.status = Status::idle;
    else
        snap.status = Status::counting;
    if (snap.status == Status::counting)
        snap.nextBreak = engine_.nextDue;
    snap.pausedUntil = engine_.pausedUntil;
    const TodayCounts today = todayCounts();
    snap.breaks = today.breaks;
    snap.goal = std::max<std::int64_t>(s.dailyGoal, 1);
    snap.streak = today.streak;
    snap.eyeBreaks = today.eyeBreaks;
    if (s.eyeBreaks)
        snap.eyeGoal = s.eyeDailyGoal;
    // Stored in English: the widget shows it as it is.
    if (s.deskMode)
        snap.nextLabel = engine_.phase == tamble::ReminderEngine::Phase::standing ? "Time to sit" : "Time to stand";
    else
        snap.nextLabel = "Next break";
    return snap;
}

void ReminderModel::writeWidgetSnapshot(bool force)
{
    if (!groupSuite())
        return;
    // The snapshot reads the engine, today's counts and whether a pause holds now; while none of
    // them moved it comes out the same.
    auto &in = snapshotInputs_;
    const bool paused = isPaused();
    if (!force && lastSnapshot_ && in.valid && in.engineVersion == engineVersion_ && in.statsVersion == statsVersion_
        && in.paused == paused && now_ >= in.dayStart && now_ < in.nextDayStart)
        return;
    const tamble::WidgetSnapshot snap = makeSnapshot();
    // makeSnapshot has brought today's counts up to date, with the day they hold for.
    in = {todayCache_.valid, engineVersion_, statsVersion_, paused, todayCache_.dayStart, todayCache_.nextDayStart};
    if (!force && lastSnapshot_) {
        tamble::WidgetSnapshot previous = *lastSnapshot_;
        previous.updated = snap.updated;
        if (previous == snap)
            return;
    }
    storeSnapshot(snap);
}

tamble::WidgetSnapshot ReminderModel::makeStoppedSnapshot() const
{
    tamble::WidgetSnapshot snap = makeSnapshot();
    snap.status = tamble::WidgetSnapshot::Status::off;
    snap.nextBreak.reset();
    return snap;
}

void ReminderModel::storeSnapshot(const tamble::WidgetSnapshot &snap)
{
    lastSnapshot_ = snap;
    groupSuite()->set(QString::fromLatin1(tamble::WidgetSnapshot::key.data(), qsizetype(tamble::WidgetSnapshot::key.size())),
                      QByteArray::fromStdString(snap.toJson()));
    services_.widgetCenter->reloadAllTimelines();
}

std::optional<double> ReminderModel::remaining() const
{
    if (!engine_.nextDue)
        return std::nullopt;
    return std::max(0.0, *engine_.nextDue - now_);
}

bool ReminderModel::isPaused() const
{
    return engine_.isPaused(now_);
}

std::optional<QString> ReminderModel::pauseText() const
{
    if (!isPaused())
        return std::nullopt;
    if (engine_.focusPaused)
        return text("Paused by your Focus");
    if (engine_.pausedIndefinitely)
        return text("Paused until you resume");
    if (const auto until = engine_.pausedUntil) {
        const LocaleFormats formats = LocaleFormats::current();
        const QString time = calendar_->isSameDay(*until, now_) ? formats.shortTime(*until) : formats.weekdayAndTime(*until);
        return text("Paused until %@", {time});
    }
    return text("Paused");
}

ReminderModel::TodayCounts ReminderModel::todayCounts() const
{
    auto &c = todayCache_;
    const std::int64_t goal = engine_.settings.dailyGoal;
    if (c.valid && c.statsVersion == statsVersion_ && c.goal == goal && now_ >= c.dayStart && now_ < c.nextDayStart)
        return c.counts;
    const tamble::DayStats today = stats_.day(now_, *calendar_);
    c.counts = TodayCounts{today.breaks, today.eyeBreaks, stats_.streak(goal, now_, *calendar_)};
    c.statsVersion = statsVersion_;
    c.goal = goal;
    c.dayStart = calendar_->startOfDay(now_);
    const auto next = calendar_->addingDays(1, c.dayStart);
    c.valid = next.has_value();
    c.nextDayStart = next.value_or(c.dayStart);
    return c.counts;
}

std::int64_t ReminderModel::streak() const
{
    return todayCounts().streak;
}

tamble::StatsSummary ReminderModel::summary(std::int64_t days) const
{
    return stats_.summary(days, engine_.settings.dailyGoal, now_, *calendar_);
}

std::string ReminderModel::csv(std::int64_t days) const
{
    return stats_.csv(days, engine_.settings.dailyGoal, now_, *calendar_);
}

QString ReminderModel::cachedMinutesText(qint64 minutes) const
{
    const QString locale = textLocale().icuName();
    if (menuBarTextCache_.minutes != minutes || menuBarTextCache_.locale != locale) {
        menuBarTextCache_.minutes = minutes;
        menuBarTextCache_.locale = locale;
        menuBarTextCache_.text = minutesText(minutes, UnitWidth::narrow);
    }
    return menuBarTextCache_.text;
}

std::optional<qint64> ReminderModel::menuBarMinutes() const
{
    const auto &s = engine_.settings;
    const auto left = remaining();
    if (!s.enabled || isPaused() || s.menuBarDisplay != tamble::ReminderSettings::MenuBarDisplay::countdown || !left)
        return std::nullopt;
    if (*left < 60)
        return 0;
    return qint64(std::ceil(*left / 60));
}

std::optional<QString> ReminderModel::menuBarText() const
{
    const auto minutes = menuBarMinutes();
    if (!minutes)
        return std::nullopt;
    if (*minutes == 0)
        return QStringLiteral("<") + cachedMinutesText(1);
    return cachedMinutesText(*minutes);
}

std::optional<double> ReminderModel::menuBarProgress() const
{
    const auto &s = engine_.settings;
    if (!s.enabled || isPaused() || s.menuBarDisplay != tamble::ReminderSettings::MenuBarDisplay::progress)
        return std::nullopt;
    const double goal = double(std::max<std::int64_t>(s.dailyGoal, 1));
    const double progress = std::min(double(todayCounts().breaks) / goal, 1.0);
    // Twentieths: at most 21 images are ever drawn.
    return std::round(progress * 20) / 20;
}

std::optional<QImage> ReminderModel::menuBarImage() const
{
    const auto progress = menuBarProgress();
    if (!progress)
        return std::nullopt;
    return ringImage(*progress);
}

QImage ReminderModel::ringImage(double progress)
{
    static QHash<double, QImage> cache;
    const auto it = cache.constFind(progress);
    if (it != cache.cend())
        return *it;

    constexpr int scale = 2;
    constexpr int points = 16;
    QImage image(points * scale, points * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        paintRing(p, progress);
    }
    cache.insert(progress, image);
    return image;
}

void ReminderModel::paintRing(QPainter &p, double progress)
{
    constexpr int points = 16;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF ring(1, 1, points - 2, points - 2); // the stroke stays inside the frame
    QPen track(QColor(0, 0, 0, int(0.3 * 255)), 2);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    if (progress > 0) {
        QPen arc(Qt::black, 2);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        // From the top, clockwise (Qt counts angles anticlockwise in sixteenths of a degree).
        p.drawArc(ring, 90 * 16, -int(std::lround(progress * 360 * 16)));
    }
    // The figure is drawn for the pixels it will cover, so it stays sharp at any scale.
    const double symbol = 8;
    const double pixels = symbol * p.transform().m11() * (p.device() ? p.device()->devicePixelRatioF() : 1.0);
    const int size = std::max(1, int(std::lround(pixels)));
    const QPixmap figure = QPixmap::fromImage(Symbols::image(QStringLiteral("figure.stand"), QSize(size, size), Qt::black));
    p.drawPixmap(QRectF((points - symbol) / 2.0, (points - symbol) / 2.0, symbol, symbol), figure, figure.rect());
    p.restore();
}

} // namespace vorelo
