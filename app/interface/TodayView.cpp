/*
 * Builds the Today tab: a status area showing exactly one of five states (off, paused, held,
 * counting down, nothing scheduled), a row of action buttons, and today's progress as a goal ring
 * with goal, streak, standing-time and eye-break texts. refresh() runs at construction, on show,
 * and on the model's time, engine, stats and hold signals while visible; it picks the status from
 * the model in a fixed priority order and sets label texts only when they change. resizeEvent puts
 * the four action buttons on one row or moves the pause button to a second row, based on the
 * buttons' widths. A history view is added only when its header is present at build time.
 */
#include "app/interface/TodayView.hpp"

#include "app/controller/DurationText.hpp"
#include "app/controller/ReminderModel.hpp"
#include "app/interface/GoalRing.hpp"
#include "app/style/Palette.hpp"
#include "app/style/ViewStyle.hpp"
#include "kit/Saturating.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/accessibility/TickingLabel.hpp"
#include "platform/fonts/EmojiText.hpp"
#include "platform/texts/Texts.hpp"

#if __has_include("app/interface/history/HistoryView.hpp")
#include "app/interface/history/HistoryView.hpp"
// Defined only when the history header exists, and tested where the history view would be added.
#define VORELO_HAS_HISTORY 1
#endif

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace vorelo {

namespace {

using Phase = tamble::ReminderEngine::Phase;

// An icon sized to the label font's line height and hidden from assistive technology.
QLabel *symbolLabel(const QString &symbol, style::ColorRule color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    accessibility::hideDecoration(label); // the text beside it says it all
    style::setSymbol(label, symbol, QFontMetrics(label->font()).height(), std::move(color));
    return label;
}

QLabel *textLabel(QWidget *parent, style::TextStyle textStyle, style::Tone tone, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    style::apply(label, textStyle, tone);
    return label;
}

// A push button with room beside its title: styles give a title wider than their least button
// width ("1-min break") only a pixel or two between it and the border.
class ActionButton final : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override
    {
        QSize size = QPushButton::sizeHint();
        // The width is at least the title's advance plus 12 pixels on each side; e.g. a 70-pixel
        // title gives at least 94.
        size.setWidth(std::max(size.width(), fontMetrics().horizontalAdvance(text()) + 2 * sideRoom));
        return size;
    }

private:
    static constexpr int sideRoom = 12; // the border and the space inside it, on each side
};

QPushButton *fixedButton(const QString &title, const char *name, QWidget *parent)
{
    auto *button = new ActionButton(title, parent);
    button->setObjectName(QLatin1String(name));
    // Fixed in both directions, so grid cells never stretch the buttons past their hint.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// Skipping an unchanged text avoids a relayout on the refresh that runs every second.
void setTextIfChanged(QLabel *label, const QString &value)
{
    if (label->text() != value)
        label->setText(value);
}

// Texts with emoji ("🔥 3-day streak"): the emoji in colour at a legible size beside caption text.
void setEmojiText(QLabel *label, const QString &value)
{
    // The emoji are drawn at the label's own point size.
    setTextIfChanged(label, EmojiText::richText(value, label->font().pointSizeF()));
    // Read as the words, not the markup; the tab refreshes every second, so only a new text is told.
    accessibility::setName(label, value);
}

} // namespace

TodayView::TodayView(ReminderModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("TodayView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // The status and action widgets must exist before they are added below; buildProgress runs
    // after the divider because it appends its row to this widget's layout.
    buildStatus();
    buildActions();
    layout->addWidget(offLabel_);
    layout->addWidget(pausedRow_);
    layout->addWidget(holdRow_);
    layout->addWidget(countdownBlock_);
    layout->addWidget(nothingLabel_);
    layout->addWidget(actions_);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    buildProgress();

#ifdef VORELO_HAS_HISTORY
    layout->addWidget(new HistoryView(model_, this));
#endif
    // The panel gives both tabs the height of the taller; what is left stays below the content.
    layout->addStretch(1);

    // A hidden tab skips these updates; showEvent refreshes it when it appears.
    for (auto signal : {&ReminderModel::nowChanged, &ReminderModel::engineChanged, &ReminderModel::statsChanged,
                        &ReminderModel::holdReasonChanged})
        connect(&model_, signal, this, [this] {
            if (isVisible())
                refresh();
        });
    refresh();
}

void TodayView::buildStatus()
{
    offLabel_ = textLabel(this, style::TextStyle::body, style::Tone::secondary, "offLabel");
    offLabel_->setText(text("Off. Turn on to get reminded."));

    pausedRow_ = new QWidget(this);
    pausedRow_->setObjectName(QStringLiteral("pausedRow"));
    auto *paused = new QHBoxLayout(pausedRow_);
    paused->setContentsMargins(0, 0, 0, 0);
    paused->addWidget(symbolLabel(QStringLiteral("pause.circle"), style::secondary, pausedRow_));
    pausedText_ = textLabel(pausedRow_, style::TextStyle::body, style::Tone::secondary, "pausedText");
    paused->addWidget(pausedText_, 1);
    resumeButton_ = fixedButton(text("Resume"), "resumeButton", pausedRow_);
    // Connected straight to the model; refreshStatus hides the button for a pause held only by a
    // Focus.
    connect(resumeButton_, &QPushButton::clicked, &model_, &ReminderModel::resume);
    paused->addWidget(resumeButton_);

    holdRow_ = new QWidget(this);
    holdRow_->setObjectName(QStringLiteral("holdRow"));
    auto *hold = new QHBoxLayout(holdRow_);
    hold->setContentsMargins(0, 0, 0, 0);
    // The colour rule resolves amber from the palette at each use, and the icon stays at the top
    // beside a wrapped text.
    hold->addWidget(symbolLabel(QStringLiteral("pause.circle"), [](const QPalette &p) { return holdAmber().resolve(p); },
                                holdRow_),
                    0, Qt::AlignTop);
    holdText_ = textLabel(holdRow_, style::TextStyle::callout, style::Tone::primary, "holdText");
    style::setTextColor(holdText_, holdAmber());
    hold->addWidget(holdText_, 1);

    countdownBlock_ = new QWidget(this);
    countdownBlock_->setObjectName(QStringLiteral("countdownBlock"));
    auto *countdown = new QVBoxLayout(countdownBlock_);
    countdown->setContentsMargins(0, 0, 0, 0);
    countdown->setSpacing(2);
    countdownCaption_ = textLabel(countdownBlock_, style::TextStyle::caption, style::Tone::secondary, "countdownCaption");
    // Read when asked rather than told every second.
    countdownValue_ = new TickingLabel(countdownBlock_);
    countdownValue_->setObjectName(QStringLiteral("countdownValue"));
    countdownValue_->setFont(style::roundedDigits(28));
    countdown->addWidget(countdownCaption_);
    countdown->addWidget(countdownValue_);

    nothingLabel_ = textLabel(this, style::TextStyle::body, style::Tone::secondary, "nothingLabel");
}

void TodayView::buildActions()
{
    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("actions"));
    // Its width follows the tab's; resizeEvent picks the arrangement that fits.
    actions_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    actionsLayout_ = new QGridLayout(actions_);
    actionsLayout_->setContentsMargins(0, 0, 0, 0);
    actionsLayout_->setVerticalSpacing(6);

    breakButton_ = fixedButton(text("1-min break"), "breakButton", actions_);
    connect(breakButton_, &QPushButton::clicked, &model_, &ReminderModel::startBreak);
    standButton_ = fixedButton(QString(), "standButton", actions_);
    // Same rule as the button's title in refreshStatus: in desk mode while standing it records
    // sitting down, otherwise standing up.
    connect(standButton_, &QPushButton::clicked, this, [this] {
        const auto &engine = model_.engine();
        if (engine.settings.deskMode && engine.phase == Phase::standing)
            model_.satDown();
        else
            model_.stoodUp();
    });
    snoozeButton_ = fixedButton(text("Snooze"), "snoozeButton", actions_);
    // Snoozes for the model's fixed snoozeMinutes.
    connect(snoozeButton_, &QPushButton::clicked, this, [this] { model_.snooze(ReminderModel::snoozeMinutes); });

    // A button like its neighbours, with the menu's arrow, so that it reads as one of the actions.
    pauseButton_ = fixedButton(text("Pause"), "pauseButton", actions_);
    auto *menu = new QMenu(pauseButton_);
    menu->setObjectName(QStringLiteral("pauseMenu"));
    menu->addAction(text("For 30 minutes"), this, [this] { model_.pause(30); });
    menu->addAction(text("For 1 hour"), this, [this] { model_.pause(60); });
    menu->addAction(text("For 2 hours"), this, [this] { model_.pause(120); });
    menu->addAction(text("Until tomorrow morning"), this, [this] { model_.pauseUntilTomorrowMorning(); });
    // std::nullopt asks for a pause with no end time.
    menu->addAction(text("Until I resume"), this, [this] { model_.pause(std::nullopt); });
    pauseButton_->setMenu(menu);

    // Starts on one row; the first resize picks the arrangement that fits.
    arrangeActions(true);
}

void TodayView::arrangeActions(bool oneRow)
{
    // Nothing to do when the arrangement is unchanged, but the count check still lets the first
    // call place the buttons.
    if (oneRow == oneRow_ && actionsLayout_->count() > 0)
        return;
    oneRow_ = oneRow;
    for (QWidget *w : {static_cast<QWidget *>(breakButton_), static_cast<QWidget *>(standButton_),
                       static_cast<QWidget *>(snoozeButton_), static_cast<QWidget *>(pauseButton_)})
        actionsLayout_->removeWidget(w);
    actionsLayout_->addWidget(breakButton_, 0, 0);
    actionsLayout_->addWidget(standButton_, 0, 1);
    actionsLayout_->addWidget(snoozeButton_, 0, 2);
    if (oneRow)
        actionsLayout_->addWidget(pauseButton_, 0, 3);
    else
        actionsLayout_->addWidget(pauseButton_, 1, 0, 1, 3, Qt::AlignLeft);
    actionsLayout_->setColumnStretch(0, 0);
    // Column 4, always empty, takes the spare width so the buttons stay packed to the left.
    actionsLayout_->setColumnStretch(4, 1);
}

void TodayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The one-row layout when the four controls fit the width, else the pause menu below.
    const int spacing = std::max(0, actionsLayout_->horizontalSpacing());
    // The four hints plus three gaps; e.g. 90 + 95 + 70 + 80 + 3 × 6 = 353, so a 340-pixel tab
    // puts the pause button on the second row.
    const int needed = breakButton_->sizeHint().width() + standButton_->sizeHint().width()
                       + snoozeButton_->sizeHint().width() + pauseButton_->sizeHint().width() + 3 * spacing;
    arrangeActions(needed <= width());
}

void TodayView::buildProgress()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    ring_ = new GoalRing(this);
    ring_->setObjectName(QStringLiteral("goalRing"));
    row->addWidget(ring_, 0, Qt::AlignCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    goalText_ = textLabel(this, style::TextStyle::callout, style::Tone::primary, "goalText");
    streakText_ = textLabel(this, style::TextStyle::caption, style::Tone::secondary, "streakText");
    standingText_ = textLabel(this, style::TextStyle::caption, style::Tone::secondary, "standingText");
    eyeText_ = textLabel(this, style::TextStyle::caption, style::Tone::secondary, "eyeText");
    // Rich text for the labels that setEmojiText fills; the standing text stays plain.
    for (QLabel *label : {goalText_, streakText_, eyeText_})
        label->setTextFormat(Qt::RichText);
    for (QLabel *label : {goalText_, streakText_, standingText_, eyeText_})
        texts->addWidget(label);
    row->addLayout(texts, 1);
    // The cast holds because the constructor set a QVBoxLayout on this widget before calling this
    // method.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void TodayView::showEvent(QShowEvent *event)
{
    // Refreshes before the base show event, so the first painted frame has current texts.
    refresh();
    QWidget::showEvent(event);
}

void TodayView::refresh()
{
    refreshStatus();
    refreshProgress();
}

void TodayView::refreshStatus()
{
    const auto &engine = model_.engine();
    const auto &settings = engine.settings;

    // Priority order: off, then paused, then held (needing both a hold reason and the engine's
    // isHeld), then counting down when a remaining time exists, else nothing scheduled.
    if (!settings.enabled)
        status_ = Status::off;
    else if (model_.pauseText())
        status_ = Status::paused;
    else if (model_.holdReason() && engine.isHeld)
        status_ = Status::held;
    else if (model_.remaining())
        status_ = Status::countdown;
    else
        status_ = Status::nothingScheduled;

    offLabel_->setVisible(status_ == Status::off);
    pausedRow_->setVisible(status_ == Status::paused);
    holdRow_->setVisible(status_ == Status::held);
    countdownBlock_->setVisible(status_ == Status::countdown);
    nothingLabel_->setVisible(status_ == Status::nothingScheduled);
    // Independent of the status: the buttons stay visible while held or with nothing scheduled,
    // and hide only when off or paused.
    actions_->setVisible(settings.enabled && !model_.isPaused());

    switch (status_) {
    case Status::off:
        break;
    case Status::paused:
        // pauseText is set here, since that is what chose this status.
        setTextIfChanged(pausedText_, *model_.pauseText());
        // A pause that only a Focus holds ends with the Focus, not with this button.
        resumeButton_->setVisible(!(engine.focusPaused && !engine.pausedIndefinitely && !engine.pausedUntil));
        break;
    case Status::held:
        // The hold reason fills the text's placeholder.
        setTextIfChanged(holdText_, text("%@. Your reminder will wait until you're done.", {*model_.holdReason()}));
        break;
    case Status::countdown: {
        QString caption;
        if (settings.deskMode)
            caption = engine.phase == Phase::standing ? text("Standing · time to sit in") : text("Sitting · time to stand in");
        else
            caption = text("Next reminder in");
        setTextIfChanged(countdownCaption_, caption);
        setTextIfChanged(countdownValue_, QString::fromStdString(tamble::ReminderEngine::format(*model_.remaining())));
        break;
    }
    case Status::nothingScheduled:
        // Outside work hours when that setting is on, otherwise the wording for time away.
        setTextIfChanged(nothingLabel_, settings.workHoursOnly ? text("Paused outside work hours") : text("Paused while you're away"));
        break;
    }

    // The title matches what the button's click handler does in the same state.
    if (!settings.deskMode)
        standButton_->setText(text("I stood up"));
    else if (engine.phase == Phase::standing)
        standButton_->setText(text("I'm sitting"));
    else
        standButton_->setText(text("I'm standing"));
}

void TodayView::refreshProgress()
{
    const auto &settings = model_.engine().settings;
    const tamble::DayStats day = model_.stats().day(model_.now(), model_.calendar());
    // The goal is at least 1, so the ring and the comparison below never see zero; e.g. a stored
    // goal of 0 counts as 1.
    const std::int64_t goal = std::max<std::int64_t>(settings.dailyGoal, 1);
    ring_->setProgress(day.breaks, goal);

    // With goal 8 and 5 breaks this reads "3 more"; the subtraction saturates rather than
    // overflowing.
    setEmojiText(goalText_, day.breaks < goal ? text("%lld more to reach today's goal", {qint64(tamble::saturatingSubtract(goal, day.breaks))})
                                              : text("Goal reached today 🎉"));
    const std::int64_t streak = model_.streak();
    // A streak below one shows the encouragement instead of a count.
    setEmojiText(streakText_, streak < 1 ? text("Reach your goal to start a streak")
                                         : pluralText("🔥 %lld-day streak", streak, {qint64(streak)}));

    standingText_->setVisible(settings.deskMode);
    if (settings.deskMode)
        setTextIfChanged(standingText_, text("Standing today: %@", {minutesText(qint64(day.standingSeconds / 60), UnitWidth::abbreviated)}));
    eyeText_->setVisible(settings.eyeBreaks);
    if (settings.eyeBreaks)
        setEmojiText(eyeText_, text("👀 Eye breaks today: %lld/%lld", {qint64(day.eyeBreaks), qint64(settings.eyeDailyGoal)}));
}

} // namespace vorelo
