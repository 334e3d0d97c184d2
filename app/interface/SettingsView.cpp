/*
 * Builds the settings tab as a scrolling column of checkboxes, pickers and steppers, each of which
 * writes one field of the reminder settings through the model's updateSettings call when the user
 * acts on it. Controls only send changes; refresh() reads the engine's settings back into every
 * control and shows a feature's sub-controls only while that feature is on, so the model stays the
 * one source of truth. refresh runs at construction, on each show, and on the model's engine,
 * notification and login-item signals while the tab is visible. The hour pickers' labels are
 * rebuilt for today on each show. The setup and other-apps links are added only when their
 * callbacks exist; the other three links are always added and do nothing without theirs.
 */
#include "app/interface/SettingsView.hpp"

#include "app/controller/BreakWindows.hpp"
#include "app/controller/DurationText.hpp"
#include "app/controller/ReminderModel.hpp"
#include "app/style/Palette.hpp"
#include "app/style/Picker.hpp"
#include "app/style/Stepper.hpp"
#include "app/style/ViewStyle.hpp"
#include "app/style/WrappingCheckBox.hpp"
#include "kit/IcuCalendar.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/formats/LocaleFormats.hpp"
#include "platform/texts/Texts.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vorelo {

namespace {

using Settings = tamble::ReminderSettings;
using Display = Settings::MenuBarDisplay;

// A sunken horizontal rule placed between the form's groups, owned by the given parent.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Each item shows the minutes as text and carries the raw minute count as qint64 data, which
// bindPicker reads back and select() looks up with the same type.
template <size_t N> void fillMinutes(QComboBox *box, const std::array<std::int64_t, N> &choices, UnitWidth width)
{
    for (const auto minutes : choices)
        box->addItem(minutesText(minutes, width), QVariant::fromValue<qint64>(minutes));
}

// Shows the stored value; one that is not among the choices (edited by hand) selects nothing.
void select(QComboBox *box, qint64 value)
{
    // findData gives -1 for a value not among the items, and index -1 leaves the box with no
    // selection.
    const int index = box->findData(QVariant::fromValue<qint64>(value));
    // Setting the index only when it differs avoids a needless change signal on every refresh.
    if (box->currentIndex() != index)
        box->setCurrentIndex(index);
}

// A word-wrapping label in the caption style and secondary tone, named so it can be found by
// object name.
QLabel *caption(const QString &value, const char *name, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    style::apply(label, style::TextStyle::caption, style::Tone::secondary);
    return label;
}

} // namespace

// form_ is the scrolled widget; setWidgetResizable makes its width follow the viewport, and with
// horizontal scrolling off, long labels wrap instead of widening the column.
SettingsView::SettingsView(ReminderModel &model, Links links, QWidget *parent)
    : QScrollArea(parent), model_(model), links_(std::move(links)), form_(new QWidget(this))
{
    setObjectName(QStringLiteral("SettingsView"));
    // The column scrolls to whatever control the keyboard reaches; the scroll area itself is no stop.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    form_->setObjectName(QStringLiteral("form"));
    auto *form = new QVBoxLayout(form_);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);

    // Writes one Settings member, given as a member pointer, inside the model's updateSettings
    // callback; field and value are copied into the inner lambda, so nothing refers back to this
    // constructor's frame.
    const auto change = [this](auto field, auto value) {
        model_.updateSettings([field, value](Settings &s) { s.*field = value; });
    };
    // QCheckBox::clicked fires only on user action, not on the setChecked calls in refresh(), so
    // refreshing never writes the settings back.
    const auto bindToggle = [&](QCheckBox *box, bool Settings::*field) {
        connect(box, &QCheckBox::clicked, this, [change, field](bool on) { change(field, on); });
    };
    const auto bindPicker = [&](QComboBox *box, std::int64_t Settings::*field) {
        // activated fires only when the user picks an item, not on setCurrentIndex from select();
        // the item's data is the stored value, e.g. picking the item with data 45 writes 45.
        connect(box, &QComboBox::activated, this, [box, change, field](int index) {
            change(field, std::int64_t(box->itemData(index).toLongLong()));
        });
    };
    // Connects the stepper's stepped signal so each new value is written to the given field.
    const auto bindStepper = [&](Stepper *stepper, std::int64_t Settings::*field) {
        connect(stepper, &Stepper::stepped, this, [change, field](qint64 value) { change(field, std::int64_t(value)); });
    };

    // Desk mode, or the plain interval.
    deskMode_ = toggle(text("Standing desk mode"), "deskMode");
    bindToggle(deskMode_, &Settings::deskMode);
    // picker() returns the combo box and hands back its row through the out-parameter; refresh()
    // shows the sit and stand rows only in desk mode and the interval row only outside it.
    sitMinutes_ = picker(text("Sit for"), "sitMinutes", &sitRow_);
    // Sit and stand share the deskChoices list with abbreviated units; the plain interval uses
    // intervalChoices with wide units.
    fillMinutes(sitMinutes_, Settings::deskChoices, UnitWidth::abbreviated);
    bindPicker(sitMinutes_, &Settings::sitMinutes);
    standMinutes_ = picker(text("Then stand for"), "standMinutes", &standRow_);
    fillMinutes(standMinutes_, Settings::deskChoices, UnitWidth::abbreviated);
    bindPicker(standMinutes_, &Settings::standMinutes);
    interval_ = picker(text("Remind every"), "intervalMinutes", &intervalRow_);
    fillMinutes(interval_, Settings::intervalChoices, UnitWidth::wide);
    bindPicker(interval_, &Settings::intervalMinutes);
    // The stepper gets a formatter for its label and the bounds 1 and 20.
    dailyGoal_ = new Stepper([](qint64 v) { return pluralText("Daily goal: %lld breaks", v, {v}); }, 1, 20, form_);
    dailyGoal_->setObjectName(QStringLiteral("dailyGoal"));
    bindStepper(dailyGoal_, &Settings::dailyGoal);
    // The casts give the initializer list one element type, QWidget pointer, since the members
    // have different widget types.
    for (QWidget *w : {static_cast<QWidget *>(deskMode_), sitRow_, standRow_, intervalRow_, static_cast<QWidget *>(dailyGoal_)})
        form->addWidget(w);
    form->addWidget(divider(form_));

    // Eye breaks.
    eyeBreaks_ = toggle(text("Eye breaks (20-20-20)"), "eyeBreaks");
    eyeBreaks_->setToolTip(text("Every 20 minutes, a small panel asks you to look at something about 20 feet (6 m) away for 20 seconds"));
    bindToggle(eyeBreaks_, &Settings::eyeBreaks);
    eyeInterval_ = picker(text("Every"), "eyeIntervalMinutes", &eyeIntervalRow_);
    fillMinutes(eyeInterval_, Settings::eyeChoices, UnitWidth::wide);
    bindPicker(eyeInterval_, &Settings::eyeIntervalMinutes);
    eyeGoal_ = new Stepper([](qint64 v) { return text("Eye goal: %lld a day", {v}); }, 1, 30, form_);
    eyeGoal_->setObjectName(QStringLiteral("eyeDailyGoal"));
    bindStepper(eyeGoal_, &Settings::eyeDailyGoal);
    tryEyeBreak_ = style::linkButton(text("Try an eye break"), form_);
    tryEyeBreak_->setObjectName(QStringLiteral("tryEyeBreak"));
    // A QPointer to the model, so the completion callback does nothing if the model is gone by the
    // time the eye break ends.
    connect(tryEyeBreak_, &QPushButton::clicked, this, [this] {
        QPointer<ReminderModel> weak(&model_);
        model_.windows().showEyeBreak(ReminderModel::eyeBreakSeconds, [weak](bool done) {
            if (weak)
                weak->finishEyeBreak(done);
        });
    });
    // The rows are added in the order shown; refresh() hides the interval row, goal and try button
    // while eye breaks are off.
    for (QWidget *w : {static_cast<QWidget *>(eyeBreaks_), eyeIntervalRow_, static_cast<QWidget *>(eyeGoal_)})
        form->addWidget(w);
    // Aligned left so the link button keeps its own width rather than spanning the column.
    form->addWidget(tryEyeBreak_, 0, Qt::AlignLeft);
    form->addWidget(divider(form_));

    // Holds and escalation.
    holdMeetings_ = toggle(text("Wait during calls and full-screen"), "holdDuringMeetings");
    holdMeetings_->setToolTip(text("Holds reminders while your camera or microphone is on, or while presenting or watching full screen"));
    bindToggle(holdMeetings_, &Settings::holdDuringMeetings);
    holdCalendar_ = toggle(text("Wait during calendar events"), "holdDuringCalendarEvents");
    bindToggle(holdCalendar_, &Settings::holdDuringCalendarEvents);
    escalate_ = toggle(text("Full-screen break after ignoring"), "escalate");
    bindToggle(escalate_, &Settings::escalate);
    // Bounds 1 to 5 ignored reminders; shown only while escalation is on.
    escalateAfter_ = new Stepper([](qint64 v) { return pluralText("After %lld ignored reminders", v, {v}); }, 1, 5, form_);
    escalateAfter_->setObjectName(QStringLiteral("escalateAfter"));
    bindStepper(escalateAfter_, &Settings::escalateAfter);
    previewBreak_ = style::linkButton(text("Preview the break screen"), form_);
    previewBreak_->setObjectName(QStringLiteral("previewBreak"));
    // Visible only while escalation is on, like the stepper above it.
    connect(previewBreak_, &QPushButton::clicked, this, [this] { model_.promptStand(true); });
    for (QWidget *w : {static_cast<QWidget *>(holdMeetings_), static_cast<QWidget *>(holdCalendar_),
                       static_cast<QWidget *>(escalate_), static_cast<QWidget *>(escalateAfter_)})
        form->addWidget(w);
    form->addWidget(previewBreak_, 0, Qt::AlignLeft);
    form->addWidget(divider(form_));

    // Work hours.
    workHours_ = toggle(text("Only during work hours"), "workHoursOnly");
    bindToggle(workHours_, &Settings::workHoursOnly);
    // The work-hours row holds a "From" picker and a "to" picker with their labels side by side.
    hoursRow_ = new QWidget(form_);
    hoursRow_->setObjectName(QStringLiteral("workHoursPickers"));
    auto *hours = new QHBoxLayout(hoursRow_);
    hours->setContentsMargins(0, 0, 0, 0);
    auto *fromLabel = new QLabel(text("From"), hoursRow_);
    hours->addWidget(fromLabel);
    startHour_ = new Picker(hoursRow_);
    startHour_->setObjectName(QStringLiteral("startHour"));
    hours->addWidget(startHour_);
    auto *toLabel = new QLabel(text("to"), hoursRow_);
    hours->addWidget(toLabel);
    endHour_ = new Picker(hoursRow_);
    endHour_->setObjectName(QStringLiteral("endHour"));
    hours->addWidget(endHour_);
    // The buddy lets the label's mnemonic move focus to its box, and the box takes the label's
    // text as its accessible name since the label is a separate widget.
    for (auto [caption, box] : {std::pair{fromLabel, startHour_}, std::pair{toLabel, endHour_}}) {
        caption->setBuddy(box);
        box->setAccessibleName(caption->text());
    }
    hours->addStretch(1);
    // Both boxes get 24 items in order, so an item's index equals its hour (0 to 23), which
    // showEvent relies on when it relabels them; AdjustToContents widens each box to its longest
    // time label.
    for (QComboBox *box : {startHour_, endHour_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (int h = 0; h < 24; ++h)
            box->addItem(hourLabel(h), QVariant::fromValue<qint64>(h));
    }
    bindPicker(startHour_, &Settings::startHour);
    bindPicker(endHour_, &Settings::endHour);
    weekdaysOnly_ = toggle(text("Weekdays only"), "weekdaysOnly");
    bindToggle(weekdaysOnly_, &Settings::weekdaysOnly);
    for (QWidget *w : {static_cast<QWidget *>(workHours_), hoursRow_, static_cast<QWidget *>(weekdaysOnly_)})
        form->addWidget(w);

    // The menu-bar item.
    QWidget *menuBarRow = nullptr;
    // The display choice is stored as an enum, so its items carry int data instead of the qint64
    // used by the minute and hour pickers.
    menuBar_ = picker(text("Menu bar shows"), "menuBarDisplay", &menuBarRow);
    menuBar_->addItem(text("Minutes left"), int(Display::countdown));
    menuBar_->addItem(text("Progress ring"), int(Display::progress));
    menuBar_->addItem(text("Icon only"), int(Display::iconOnly));
    // Wired by hand rather than through bindPicker because the field is a Display enum, read back
    // with toInt and cast.
    connect(menuBar_, &QComboBox::activated, this, [this, change](int index) {
        change(&Settings::menuBarDisplay, Display(menuBar_->itemData(index).toInt()));
    });
    form->addWidget(menuBarRow);

    openAtLogin_ = toggle(text("Open at login"), "openAtLogin");
    // The login item is not part of Settings; after asking the model to change it, the box is set
    // to what the model then reports, and setChecked does not emit clicked, so this cannot loop.
    connect(openAtLogin_, &QCheckBox::clicked, this, [this](bool on) {
        model_.setLaunchAtLogin(on);
        // The switch shows what the login item really is, also when the change failed.
        openAtLogin_->setChecked(model_.launchAtLogin());
    });
    form->addWidget(openAtLogin_);

    // Shown by refresh() only while the model reports that notifications are not allowed.
    notificationsNotice_ = caption(text("Notifications are off for Vorelo, so reminders appear as a small floating panel instead. "
                                        "You can turn notifications on in System Settings › Notifications."),
                                   "notificationsNotice", form_);
    style::setTextColor(notificationsNotice_, holdAmber());
    form->addWidget(notificationsNotice_);
    // Starts empty; refresh() fills it from idleBreakMinutes.
    idleCaption_ = caption(QString(), "idleCaption", form_);
    form->addWidget(idleCaption_);
    // On Linux the caption's place is the Focus filter window here: the Linux wording names it at
    // its "%@", and that name becomes the link that opens it.
    const QString filterName = text("Do Not Disturb filter");
    // filterName is substituted into the localized text, so the same string can be searched for
    // below to become the link.
    auto *shortcuts = caption(text("Shortcuts can start a break or pause Vorelo, and a Focus can pause it: "
                                   "System Settings › Focus › Focus Filters › Vorelo.",
                                   {filterName}),
                              "shortcutsCaption", form_);
    // Without a showFocusFilter callback the caption stays plain text.
    if (links_.showFocusFilter) {
        // Both the name and the caption are HTML-escaped before the search, so the name is found
        // in the escaped text and the rich text shows characters like & literally.
        const QString name = filterName.toHtmlEscaped();
        QString rich = shortcuts->text().toHtmlEscaped();
        // The last occurrence is the one linked; if a translation lacks the name, at is -1 and no
        // link is made.
        const qsizetype at = rich.lastIndexOf(name);
        if (at >= 0) {
            const QString href = QStringLiteral("focus-filter");
            rich.replace(at, name.size(), QStringLiteral("<a href=\"%1\">").arg(href) + name + QStringLiteral("</a>"));
            shortcuts->setTextFormat(Qt::RichText);
            shortcuts->setText(rich);
            // Keyboard access makes the link reachable by Tab as well as by mouse.
            shortcuts->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            // Read as the link it holds, not as a caption that happens to take the focus.
            accessibility::presentAsLink(shortcuts, filterName, href);
            connect(shortcuts, &QLabel::linkActivated, this, [this] { links_.showFocusFilter(); });
        }
    }
    form->addWidget(shortcuts);

    // The links.
    linkRows_ = new QVBoxLayout;
    linkRows_->setSpacing(form->spacing());
    form->addLayout(linkRows_);
    if (links_.showSetup)
        addLink(text("Run first-time setup again"), "setupLink", {}, [this] { links_.showSetup(); });
    if (links_.showMoreApps)
        addLink(text("More Mac apps…"), "moreAppsLink", text("Opens a list of other Mac apps from the same developer"),
                [this] { links_.showMoreApps(); });
    // Always shown; a click does nothing if no openUrl callback was given.
    addLink(text("Help and support…"), "supportLink", text("Opens the Vorelo support page in your browser"), [this] {
        if (links_.openUrl)
            links_.openUrl(supportUrl());
    });
    addLink(text("About Vorelo"), "aboutLink", {}, [this] {
        if (links_.showAbout)
            links_.showAbout();
    });
    addLink(text("Check for Updates…"), "updatesLink", {}, [this] {
        if (links_.checkForUpdates)
            links_.checkForUpdates();
    });
    // Keeps the controls packed at the top when the viewport is taller than the form.
    form->addStretch(1);

    // The form is handed to the scroll area only once all its rows and layouts exist.
    setWidget(form_);
    // A hidden tab skips these updates; showEvent refreshes when it appears, so nothing is missed.
    for (auto signal : {&ReminderModel::engineChanged, &ReminderModel::notificationsAllowedChanged,
                        &ReminderModel::launchAtLoginChanged})
        connect(&model_, signal, this, [this] {
            if (isVisible())
                refresh();
        });
    refresh();
}

// The button uses the caption font, gets an accessible description only for a non-empty hint, and
// takes ownership of the action through the connection.
QPushButton *SettingsView::addLink(const QString &title, const char *name, const QString &hint, std::function<void()> action)
{
    auto *button = style::linkButton(title, form_);
    button->setObjectName(QLatin1String(name));
    button->setFont(style::font(style::TextStyle::caption));
    if (!hint.isEmpty())
        button->setAccessibleDescription(hint);
    connect(button, &QPushButton::clicked, this, std::move(action));
    linkRows_->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

QSize SettingsView::sizeHint() const
{
    // The column scrolls: up to the tab's highest, however long the form.
    const QSize form = QScrollArea::sizeHint();
    // Height is the form's own hint plus the frame on both sides, capped at maximumTabHeight; e.g.
    // a 600-pixel form gives 380, while a 300-pixel form with no frame gives 300.
    return {form.width(), std::min(form_->sizeHint().height() + 2 * frameWidth(), maximumTabHeight)};
}

// The checkbox is owned by form_ and named for lookup; callers bind and place it.
QCheckBox *SettingsView::toggle(const QString &title, const char *name)
{
    // Long titles (Spanish ones) wrap in the panel's width rather than run past it.
    auto *box = new WrappingCheckBox(title, form_);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Builds a row of a wrapping label, a stretch, and the picker pushed to the right; the row is
// returned through row and named after the picker, e.g. "sitMinutesRow".
QComboBox *SettingsView::picker(const QString &title, const char *name, QWidget **row)
{
    *row = new QWidget(form_);
    (*row)->setObjectName(QLatin1String(name) + QStringLiteral("Row"));
    auto *layout = new QHBoxLayout(*row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title, *row);
    label->setWordWrap(true); // leaves the picker its width in the panel's
    auto *box = new Picker(*row);
    box->setObjectName(QLatin1String(name));
    label->setBuddy(box);
    box->setAccessibleName(title);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(box);
    return box;
}

// Takes the start of today in the model's calendar, moves to the given hour and formats it as a
// short time in the current locale.
QString SettingsView::hourLabel(int hour) const
{
    const auto &calendar = model_.calendar();
    const auto at = calendar.dateAtHour(calendar.startOfDay(model_.now()), hour);
    // When the calendar gives no time for that hour, the label falls back to the bare number, e.g.
    // "2".
    if (!at)
        return QString::number(hour);
    // Written in the zone of the calendar that found the hour.
    QString zone;
    // Only an IcuCalendar supplies a zone id; with any other calendar the zone stays empty.
    if (const auto *icu = dynamic_cast<const tamble::IcuCalendar *>(&calendar))
        zone = QString::fromStdString(icu->zoneId());
    return LocaleFormats(LocaleFormats::current().locale(), zone).shortTime(*at);
}

QString SettingsView::supportUrl()
{
    // The host comes from the VORELO_SITE_HOST build macro, so the address is fixed at compile
    // time.
    return QStringLiteral("https://%1/mac-apps/vorelo/support.html").arg(QLatin1String(VORELO_SITE_HOST));
}

// Relabels every hour item, relying on index h holding hour h, then refreshes before the base show
// event.
void SettingsView::showEvent(QShowEvent *event)
{
    // Today's labels: a daylight-saving day moves the hours it skips.
    for (QComboBox *box : {startHour_, endHour_})
        for (int h = 0; h < box->count(); ++h)
            box->setItemText(h, hourLabel(h));
    refresh();
    QScrollArea::showEvent(event);
}

// Only setChecked, setCurrentIndex, setValue and setVisible are used, and none of them emits
// clicked or activated, so refreshing never feeds back into the settings.
void SettingsView::refresh()
{
    const Settings &s = model_.engine().settings;

    deskMode_->setChecked(s.deskMode);
    // Desk mode shows the sit and stand rows and hides the plain interval; otherwise the reverse.
    sitRow_->setVisible(s.deskMode);
    standRow_->setVisible(s.deskMode);
    intervalRow_->setVisible(!s.deskMode);
    // A value not among a picker's choices leaves that picker blank (see select).
    select(sitMinutes_, s.sitMinutes);
    select(standMinutes_, s.standMinutes);
    select(interval_, s.intervalMinutes);
    dailyGoal_->setValue(s.dailyGoal);

    eyeBreaks_->setChecked(s.eyeBreaks);
    // The eye interval, goal and try button show only while eye breaks are on.
    eyeIntervalRow_->setVisible(s.eyeBreaks);
    eyeGoal_->setVisible(s.eyeBreaks);
    tryEyeBreak_->setVisible(s.eyeBreaks);
    select(eyeInterval_, s.eyeIntervalMinutes);
    eyeGoal_->setValue(s.eyeDailyGoal);

    holdMeetings_->setChecked(s.holdDuringMeetings);
    holdCalendar_->setChecked(s.holdDuringCalendarEvents);
    escalate_->setChecked(s.escalate);
    // The escalation count and the preview link show only while escalation is on.
    escalateAfter_->setVisible(s.escalate);
    previewBreak_->setVisible(s.escalate);
    escalateAfter_->setValue(s.escalateAfter);

    workHours_->setChecked(s.workHoursOnly);
    hoursRow_->setVisible(s.workHoursOnly);
    // Weekdays-only belongs to work hours and shows only while work hours are on.
    weekdaysOnly_->setVisible(s.workHoursOnly);
    select(startHour_, s.startHour);
    select(endHour_, s.endHour);
    weekdaysOnly_->setChecked(s.weekdaysOnly);

    // The same lookup as select(), with int data to match the enum items.
    const int display = menuBar_->findData(int(s.menuBarDisplay));
    if (menuBar_->currentIndex() != display)
        menuBar_->setCurrentIndex(display);

    openAtLogin_->setChecked(model_.launchAtLogin());
    // The notice shows whenever notifications are not allowed.
    notificationsNotice_->setVisible(!model_.notificationsAllowed());
    // pluralText picks the plural form from idleBreakMinutes; the text is set only when it
    // changed.
    const QString idle = pluralText("Being away from the keyboard for %lld+ minutes, sleep or locking counts as a break.",
                                    s.idleBreakMinutes, {qint64(s.idleBreakMinutes)});
    if (idleCaption_->text() != idle)
        idleCaption_->setText(idle);
}

} // namespace vorelo
