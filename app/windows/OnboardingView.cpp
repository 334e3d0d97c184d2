/*
 * Builds the three-page first-run setup view: progress marks, a stack of pages, and a bar with
 * Back, the step text, Continue and Done. Each toggle and picker writes its setting through the
 * model when the user changes it. Each also registers a binding that reads the stored value back
 * into the control. refresh runs every binding and recomputes the page, the goal row, the
 * work-hours section, the login check box and the notification rows. The notification status is
 * fetched asynchronously, through callbacks guarded by a QPointer, when the view is shown and when
 * the model reports a change while it is visible.
 */
#include "app/windows/OnboardingView.hpp"

#include "app/controller/DurationText.hpp"
#include "app/controller/ReminderModel.hpp"
#include "app/style/Palette.hpp"
#include "app/style/Picker.hpp"
#include "app/style/ViewStyle.hpp"
#include "kit/IcuCalendar.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/formats/LocaleFormats.hpp"
#include "platform/texts/Texts.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vorelo {

namespace {

// Must match the pages added to pages_ in the constructor; goOn, refresh and keyPressEvent all
// treat pageCount - 1 as the last page.
constexpr int pageCount = 3;
// setGoal clamps to this range, and refresh disables − at the lowest value and + at the highest,
// so the goal stays within 1…20.
constexpr qint64 lowestGoal = 1;
constexpr qint64 highestGoal = 20;

// One of the progress marks above the pages.
class Capsule final : public QWidget {
public:
    explicit Capsule(QWidget *parent) : QWidget(parent)
    {
        // "Step 2 of 3" below says the same in words.
        accessibility::hideDecoration(this);
        // Four pixels high with a rounded radius of 2, so each mark is a thin pill that stretches
        // across the row with the others.
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setReached(bool reached)
    {
        reached_ = reached;
        update();
    }
    bool reached() const { return reached_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = palette().color(QPalette::Highlight);
        // An unreached mark is the text colour at 0.6 × 0.25 = 0.15 opacity; a reached one is the
        // full highlight colour.
        if (!reached_) {
            color = palette().color(QPalette::WindowText);
            color.setAlphaF(0.6 * 0.25);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    bool reached_ = false;
};

// A check box whose title wraps onto more lines when it is long; clicking the title toggles it.
class ToggleTitle final : public QLabel {
public:
    ToggleTitle(const QString &title, QCheckBox *box, QWidget *parent) : QLabel(title, parent), box_(box)
    {
        setWordWrap(true);
        // As the box's buddy, a mnemonic in the title moves the focus to the box.
        setBuddy(box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Clicking the box emits toggled, which writes the setting exactly as a click on the box
        // itself would; a disabled box is left alone.
        if (box_->isEnabled())
            box_->click();
    }

private:
    QCheckBox *box_;
};

QLabel *symbolLabel(const QString &name, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    accessibility::hideDecoration(label); // the heading under it says what the page is about
    // The symbol's colour is given as a function of the palette, so it is the highlight colour of
    // whatever palette applies.
    style::setSymbol(label, name, size, [](const QPalette &p) { return p.color(QPalette::Highlight); });
    return label;
}

QLabel *heading(const QString &title, QWidget *parent)
{
    auto *label = new QLabel(title, parent);
    style::apply(label, style::TextStyle::title2Bold, style::Tone::primary);
    return label;
}

QLabel *paragraph(const QString &content, style::TextStyle textStyle, style::Tone tone, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    style::apply(label, textStyle, tone);
    label->setWordWrap(true);
    return label;
}

QVBoxLayout *pageLayout(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Top alignment packs the rows at the top of the page instead of spreading them over the
    // stack's height.
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return column;
}

} // namespace

// The factory holds the model only through a QPointer: once the model is gone it returns null, and
// the welcome window's host then deletes the empty window. The completion marks onboarding
// finished, if the model still exists, and only then calls finished, which closes the window.
DesktopBreakWindows::SetupView OnboardingView::forWelcomeWindow(ReminderModel &model)
{
    QPointer<ReminderModel> owner(&model);
    return [owner](std::function<void()> finished, QWidget *parent) -> QWidget * {
        if (!owner)
            return nullptr;
        return new OnboardingView(
            *owner,
            [owner, finished] {
                if (owner)
                    owner->finishOnboarding();
                finished();
            },
            parent);
    };
}

// The order matters: refresh at the end reads capsules_, pages_, the bar's buttons and every field
// the page builders set, so all of them must exist first.
OnboardingView::OnboardingView(ReminderModel &model, std::function<void()> onDone, QWidget *parent)
    : QWidget(parent), model_(model), onDone_(std::move(onDone))
{
    setFixedSize(460, 440);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->setContentsMargins(24, 32, 24, 24);

    auto *marks = new QHBoxLayout;
    for (int i = 0; i < pageCount; ++i) {
        auto *capsule = new Capsule(this);
        capsules_.append(capsule);
        marks->addWidget(capsule);
    }
    column->addLayout(marks);

    pages_ = new QStackedWidget(this);
    // The order of addWidget fixes each page's index, which refresh selects by step_: welcome 0,
    // schedule 1, meetings 2.
    pages_->addWidget(welcomePage());
    pages_->addWidget(schedulePage());
    pages_->addWidget(meetingsPage());
    column->addWidget(pages_, 1);

    auto *bar = new QHBoxLayout;
    back_ = new QPushButton(text("Back"), this);
    // With auto-default off, Return pressed while Back has the focus is not handled by Back; it
    // reaches keyPressEvent, which clicks Continue or Done.
    back_->setAutoDefault(false);
    stepText_ = new QLabel(this);
    style::apply(stepText_, style::TextStyle::caption, style::Tone::secondary);
    continue_ = new QPushButton(text("Continue"), this);
    continue_->setDefault(true);
    done_ = new QPushButton(text("Done"), this);
    // Both are default buttons, but refresh shows only one of them at a time.
    done_->setDefault(true);
    bar->addWidget(back_);
    bar->addStretch(1);
    bar->addWidget(stepText_);
    bar->addStretch(1);
    bar->addWidget(continue_);
    bar->addWidget(done_);
    column->addLayout(bar);
    connect(back_, &QPushButton::clicked, this, &OnboardingView::goBack);
    connect(continue_, &QPushButton::clicked, this, &OnboardingView::goOn);
    connect(done_, &QPushButton::clicked, this, [this] {
        // The host closes and lets go of the window that holds this view.
        if (auto done = onDone_)
            done();
    });

    // Any engine or login-item change re-runs refresh, so every control shows what is stored now.
    connect(&model_, &ReminderModel::engineChanged, this, &OnboardingView::refresh);
    connect(&model_, &ReminderModel::launchAtLoginChanged, this, &OnboardingView::refresh);
    // The controller follows the desktop's notification service as it starts or stops; the page
    // shown follows with it.
    connect(&model_, &ReminderModel::notificationsAllowedChanged, this, [this] {
        // Only while visible: a hidden view reads the status again in showEvent when it next
        // appears.
        if (isVisible())
            readNotificationStatus();
    });
    refresh();
}

QWidget *OnboardingView::welcomePage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *column = pageLayout(page);
    column->addWidget(symbolLabel(QStringLiteral("figure.stand"), 40, page));
    column->addWidget(heading(text("Move more without thinking about it"), page));
    column->addWidget(paragraph(text("Vorelo lives in your menu bar and reminds you to get up, with a one-minute "
                                     "guided break when you want one."),
                                style::TextStyle::body, style::Tone::secondary, page));

    QList<std::pair<QString, qint64>> intervals;
    // Each option carries its minutes as item data; the picker writes that number, not the label.
    for (const std::int64_t minutes : tamble::ReminderSettings::intervalChoices)
        intervals.append({minutesText(minutes, UnitWidth::wide), minutes});
    auto *intervalRow = new QHBoxLayout;
    auto *intervalLabel = new QLabel(text("Remind me every"), page);
    QComboBox *interval = picker(intervals, &tamble::ReminderSettings::intervalMinutes);
    intervalLabel->setBuddy(interval);
    // The label's text is also given as the combo box's accessible name.
    interval->setAccessibleName(intervalLabel->text());
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(interval);
    intervalRow->addStretch(1);
    column->addLayout(intervalRow);

    auto *goal = new QWidget(page);
    // A fixed width with the text stretched keeps − and + at the same place however long the goal
    // text gets.
    goal->setFixedWidth(300);
    auto *goalRow = new QHBoxLayout(goal);
    goalRow->setContentsMargins(0, 0, 0, 0);
    goalText_ = new QLabel(goal);
    goalDown_ = new QToolButton(goal);
    goalDown_->setText(QStringLiteral("−"));
    goalUp_ = new QToolButton(goal);
    goalUp_->setText(QStringLiteral("+"));
    goalRow->addWidget(goalText_, 1);
    goalRow->addWidget(goalDown_);
    goalRow->addWidget(goalUp_);
    column->addWidget(goal, 0, Qt::AlignLeft);
    // Each step starts from the stored goal, not from the label; setGoal clamps, so 20 + 1 still
    // stores 20.
    connect(goalDown_, &QToolButton::clicked, this, [this] { setGoal(model_.engine().settings.dailyGoal - 1); });
    connect(goalUp_, &QToolButton::clicked, this, [this] { setGoal(model_.engine().settings.dailyGoal + 1); });

    column->addWidget(toggle(text("Eye breaks: every 20 minutes, look far away for 20 seconds"),
                             &tamble::ReminderSettings::eyeBreaks));
    column->addWidget(paragraph(text("You can change all of this later in Settings."), style::TextStyle::caption,
                                style::Tone::secondary, page));
    return page;
}

QWidget *OnboardingView::schedulePage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *column = pageLayout(page);
    column->addWidget(symbolLabel(QStringLiteral("clock"), 36, page));
    column->addWidget(heading(text("When should it remind you?"), page));
    column->addWidget(toggle(text("Only during work hours"), &tamble::ReminderSettings::workHoursOnly));

    // Shown only while work hours are on; hiding them leaves their stored values alone.
    hours_ = new QWidget(page);
    auto *hoursColumn = new QVBoxLayout(hours_);
    hoursColumn->setContentsMargins(0, 0, 0, 0);
    hoursColumn->setSpacing(12);
    auto *range = new QHBoxLayout;
    // Computed once and shared by both pickers, so From and To offer the same labels for the same
    // hours.
    const auto hours = hourOptions();
    auto *fromLabel = new QLabel(text("From"), hours_);
    QComboBox *from = picker(hours, &tamble::ReminderSettings::startHour);
    fromLabel->setBuddy(from);
    from->setAccessibleName(fromLabel->text());
    auto *toLabel = new QLabel(text("to"), hours_);
    QComboBox *to = picker(hours, &tamble::ReminderSettings::endHour);
    toLabel->setBuddy(to);
    to->setAccessibleName(toLabel->text());
    range->addWidget(fromLabel);
    range->addWidget(from);
    range->addWidget(toLabel);
    range->addWidget(to);
    range->addStretch(1);
    hoursColumn->addLayout(range);
    hoursColumn->addWidget(toggle(text("Weekdays only"), &tamble::ReminderSettings::weekdaysOnly));
    column->addWidget(hours_);

    launchAtLogin_ = new QCheckBox(text("Open Vorelo when you log in"), page);
    // refresh re-checks the box under a signal blocker, so showing the real login-item state does
    // not call setLaunchAtLogin a second time.
    connect(launchAtLogin_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setLaunchAtLogin(on);
        refresh(); // a change that failed shows what the login item really says
    });
    column->addWidget(launchAtLogin_);

    column->addWidget(paragraph(text("Time away from the keyboard, sleep and locking the screen count as breaks, so "
                                     "you're never reminded right after getting back."),
                                style::TextStyle::callout, style::Tone::secondary, page));
    return page;
}

QWidget *OnboardingView::meetingsPage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *column = pageLayout(page);
    column->addWidget(symbolLabel(QStringLiteral("video.slash"), 34, page));
    column->addWidget(heading(text("It never interrupts a meeting"), page));
    column->addWidget(paragraph(text("A reminder that comes due while you're busy waits, then shows up right after."),
                                style::TextStyle::body, style::Tone::secondary, page));
    column->addWidget(toggle(text("Wait while the camera or microphone is on, or something is full screen"),
                             &tamble::ReminderSettings::holdDuringMeetings));
    // Only the setting is written; the controller asks for calendar access and undoes it if refused.
    column->addWidget(toggle(text("Also wait during calendar events (asks for calendar access)"),
                             &tamble::ReminderSettings::holdDuringCalendarEvents));
    auto *divider = new QFrame(page);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);
    column->addWidget(paragraph(text("Reminders arrive as notifications with Start 1-min break, I stood up and "
                                     "Snooze buttons."),
                                style::TextStyle::callout, style::Tone::primary, page));

    allowNotifications_ = new QPushButton(text("Allow notifications"), page);
    // As with Back, Return on this button reaches keyPressEvent and is not taken as a click here.
    allowNotifications_->setAutoDefault(false);
    connect(allowNotifications_, &QPushButton::clicked, this, &OnboardingView::allowNotifications);
    column->addWidget(allowNotifications_, 0, Qt::AlignLeft);

    // Shown only when the status is denied; refresh picks which one of the notification rows, if
    // any, is visible.
    notificationsOff_ = paragraph(text("Notifications are off, so reminders will appear as a small floating panel "
                                       "instead. You can turn them on any time in System Settings › Notifications."),
                                  style::TextStyle::caption, style::Tone::primary, page);
    style::setTextColor(notificationsOff_, holdAmber());
    column->addWidget(notificationsOff_);

    notificationsOn_ = new QWidget(page);
    auto *onRow = new QHBoxLayout(notificationsOn_);
    onRow->setContentsMargins(0, 0, 0, 0);
    auto *check = new QLabel(notificationsOn_);
    accessibility::hideDecoration(check);
    style::setSymbol(check, QStringLiteral("checkmark.circle.fill"), 16,
                     [](const QPalette &p) { return goalGreen().resolve(p); });
    auto *onText = new QLabel(text("Notifications are on"), notificationsOn_);
    style::setTextColor(onText, goalGreen());
    onRow->addWidget(check);
    onRow->addWidget(onText);
    onRow->addStretch(1);
    column->addWidget(notificationsOn_);
    return page;
}

// Makes a check box bound to one boolean setting through a member pointer. A user toggle writes
// the new value with updateSettings, and the binding puts the stored value back into the box on
// every refresh.
QWidget *OnboardingView::toggle(const QString &title, bool tamble::ReminderSettings::*field)
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *box = new QCheckBox(row);
    box->setAccessibleName(title);
    line->addWidget(box, 0, Qt::AlignTop);
    line->addWidget(new ToggleTitle(title, box, row), 1);
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        model_.updateSettings([field, on](tamble::ReminderSettings &s) { s.*field = on; });
    });
    bindings_.push_back([this, box, field] {
        // Blocking signals keeps setChecked from emitting toggled, which would otherwise write the
        // value it just read back into the settings.
        const QSignalBlocker quiet(box);
        box->setChecked(model_.engine().settings.*field);
    });
    return row;
}

// Makes a combo box bound to one integer setting. Only activated writes, and Qt emits it for user
// choices alone, so the binding's setCurrentIndex never writes; the blocker also silences the
// index-change signals.
QComboBox *OnboardingView::picker(const QList<std::pair<QString, qint64>> &options,
                                  std::int64_t tamble::ReminderSettings::*field)
{
    auto *combo = new Picker(this);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto &[label, value] : options)
        combo->addItem(label, value);
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
        // The value written is the chosen item's data, for example the minutes of an interval
        // option, read back as a 64-bit integer.
        const qint64 value = combo->itemData(index).toLongLong();
        model_.updateSettings([field, value](tamble::ReminderSettings &s) { s.*field = value; });
    });
    bindings_.push_back([this, combo, field] {
        const QSignalBlocker quiet(combo);
        // A stored value that is not among the options selects nothing.
        combo->setCurrentIndex(combo->findData(QVariant::fromValue<qint64>(model_.engine().settings.*field)));
    });
    return combo;
}

// Returns 24 options whose data is the hour 0…23 and whose label is that hour today, formatted as
// a short time. When the calendar gives no date for an hour, the label is the plain number, as
// "9".
QList<std::pair<QString, qint64>> OnboardingView::hourOptions() const
{
    const tamble::Calendar &calendar = model_.calendar();
    // Written in the calendar's own zone, so an hour's label is the hour it stands for.
    const auto *zoned = dynamic_cast<const tamble::IcuCalendar *>(&calendar);
    const LocaleFormats formats = zoned ? LocaleFormats(LocaleFormats::current().locale(), QString::fromStdString(zoned->zoneId()))
                                        : LocaleFormats::current();
    const tamble::Date today = model_.now();
    QList<std::pair<QString, qint64>> hours;
    for (int hour = 0; hour < 24; ++hour) {
        // An hour skipped by a daylight-saving change shows the next time that exists.
        const std::optional<tamble::Date> at = calendar.dateAtHour(today, hour);
        hours.append({at ? formats.shortTime(*at) : QString::number(hour), hour});
    }
    return hours;
}

void OnboardingView::setGoal(qint64 goal)
{
    // For example, 0 becomes 1 and 21 becomes 20 before anything is stored.
    goal = std::clamp(goal, lowestGoal, highestGoal);
    model_.updateSettings([goal](tamble::ReminderSettings &s) { s.dailyGoal = goal; });
}

void OnboardingView::goBack()
{
    // Stops at the first page: on step 0, Back leaves step_ at 0.
    step_ = std::max(step_ - 1, 0);
    refresh();
}

void OnboardingView::goOn()
{
    // Stops at the last page: on step 2, step_ stays 2.
    step_ = std::min(step_ + 1, pageCount - 1);
    refresh();
}

void OnboardingView::setNotificationStatus(NotificationAuthorization status)
{
    notificationStatus_ = status;
    refresh();
}

void OnboardingView::allowNotifications()
{
    QPointer<OnboardingView> self(this);
    // The request and the status read that follows are both asynchronous; the QPointer lets each
    // callback do nothing if the view has been destroyed in the meantime.
    model_.requestNotificationPermission([self] {
        if (!self)
            return;
        self->model_.notificationAuthorizationStatus([self](NotificationAuthorization status) {
            if (self)
                self->setNotificationStatus(status);
        });
    });
}

void OnboardingView::refresh()
{
    for (int i = 0; i < capsules_.size(); ++i)
        static_cast<Capsule *>(capsules_[i])->setReached(step_ >= i);
    pages_->setCurrentIndex(std::min(step_, pageCount - 1));
    back_->setVisible(step_ > 0);
    // step_ counts from zero, so step_ 0 shows "Step 1 of 3".
    stepText_->setText(text("Step %lld of 3", {qint64(step_ + 1)}));
    // The two conditions are complementary, so on every step exactly one of Continue and Done is
    // shown.
    continue_->setVisible(step_ < pageCount - 1);
    done_->setVisible(step_ >= pageCount - 1);

    const tamble::ReminderSettings &settings = model_.engine().settings;
    // Re-reads every toggle and picker from the stored settings, whichever control or outside
    // change caused the refresh.
    for (const auto &bind : bindings_)
        bind();
    const QString goal = pluralText("Daily goal: %lld breaks", settings.dailyGoal, {qint64(settings.dailyGoal)});
    if (goalText_->text() != goal)
        goalText_->setText(goal);
    style::nameStepButtons(goalDown_, goalUp_, goal);
    // With the goal at 1 only + is enabled; at 20 only − is.
    goalDown_->setEnabled(settings.dailyGoal > lowestGoal);
    goalUp_->setEnabled(settings.dailyGoal < highestGoal);
    // Hiding the section leaves the stored hours and weekday setting untouched, as the page
    // builder says.
    hours_->setVisible(settings.workHoursOnly);
    {
        const QSignalBlocker quiet(launchAtLogin_);
        // Shows what the model reports for the login item, which may differ from the box's last
        // click if the change failed.
        launchAtLogin_->setChecked(model_.launchAtLogin());
    }

    const auto status = notificationStatus_;
    // The three conditions are disjoint, so at most one notification row shows; a status outside
    // those listed shows none.
    allowNotifications_->setVisible(status == NotificationAuthorization::notDetermined);
    notificationsOff_->setVisible(status == NotificationAuthorization::denied);
    notificationsOn_->setVisible(status == NotificationAuthorization::authorized ||
                                 status == NotificationAuthorization::provisional ||
                                 status == NotificationAuthorization::ephemeral);
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // the window manager restoring the window is not a new appearance
    // A programmatic show, the first one or a re-show of the window, fetches the status afresh.
    readNotificationStatus();
}

void OnboardingView::readNotificationStatus()
{
    QPointer<OnboardingView> self(this);
    // The reply may come after the view is gone; the QPointer then drops it.
    model_.notificationAuthorizationStatus([self](NotificationAuthorization status) {
        if (self)
            self->setNotificationStatus(status);
    });
}

void OnboardingView::keyPressEvent(QKeyEvent *event)
{
    // Return presses "Continue" or "Done", whichever the page shows.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        (step_ < pageCount - 1 ? continue_ : done_)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vorelo
