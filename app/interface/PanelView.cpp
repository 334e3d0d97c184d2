/*
 * Builds the whole panel in its constructor: a header with the name and the reminders switch, a
 * two-segment tab switch that drives a stacked widget holding the Today and Settings views, and a
 * footer with a test reminder and Quit. Clicks on the switch go straight to the model, and refresh
 * copies the model's enabled setting back into the switch when the panel is shown or, while it is
 * visible, on each engine change.
 */
#include "app/interface/PanelView.hpp"

#include "app/controller/ReminderModel.hpp"
#include "app/interface/TodayView.hpp"
#include "app/style/TabSwitch.hpp"
#include "app/style/ToggleSwitch.hpp"
#include "app/style/ViewStyle.hpp"
#include "platform/texts/Texts.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorelo {

namespace {
constexpr int panelWidth = 330;
constexpr int padding = 16;
} // namespace

PanelView::PanelView(ReminderModel &model, SettingsView::Links links, QWidget *parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("PanelView"));
    setFixedWidth(panelWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);

    // Header: the application's name (not translated) and the reminders switch.
    auto *header = new QHBoxLayout;
    auto *name = new QLabel(QStringLiteral("Vorelo"), this);
    name->setFont(style::font(style::TextStyle::headline));
    enabled_ = new ToggleSwitch(this);
    enabled_->setObjectName(QStringLiteral("enabledSwitch"));
    // Named for what it does; the name keeps the visible "Vorelo" for those who speak to it.
    enabled_->setAccessibleName(text("Vorelo reminders"));
    name->setBuddy(enabled_);
    connect(enabled_, &ToggleSwitch::clicked, &model_, &ReminderModel::setEnabled);
    header->addWidget(name);
    header->addStretch(1);
    header->addWidget(enabled_);
    layout->addLayout(header);

    // The tab switch: two segments.
    tabSwitch_ = new TabSwitch({text("Today"), text("Settings")}, this);
    tabSwitch_->segment(0)->setObjectName(QStringLiteral("todayTab"));
    tabSwitch_->segment(1)->setObjectName(QStringLiteral("settingsTab"));
    connect(tabSwitch_, &TabSwitch::chosen, this, &PanelView::setTab);
    layout->addWidget(tabSwitch_);

    // One height for both tabs, the taller one's, so that the panel does not jump when switching.
    tabs_ = new QStackedWidget(this);
    today_ = new TodayView(model_, tabs_);
    settings_ = new SettingsView(model_, std::move(links), tabs_);
    tabs_->addWidget(today_);
    tabs_->addWidget(settings_);
    layout->addWidget(tabs_);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto *footer = new QHBoxLayout;
    auto *test = new QPushButton(text("Test reminder"), this);
    test->setObjectName(QStringLiteral("testReminder"));
    test->setFlat(true);
    connect(test, &QPushButton::clicked, this, [this] { model_.promptStand(false); });
    auto *quit = new QPushButton(text("Quit"), this);
    quit->setObjectName(QStringLiteral("quit"));
    quit->setFlat(true);
    connect(quit, &QPushButton::clicked, this, &PanelView::quitRequested);
    footer->addWidget(test);
    footer->addStretch(1);
    footer->addWidget(quit);
    layout->addLayout(footer);

    // A hidden panel skips the update; showEvent brings the switch up to date when the panel
    // opens.
    connect(&model_, &ReminderModel::engineChanged, this, [this] {
        if (isVisible())
            refresh();
    });
    // Each new panel starts on Today.
    setTab(0);
    refresh();
}

void PanelView::setTab(int tab)
{
    // Any value other than 1 falls back to Today, so tab_ is always 0 or 1; setTab(5) shows Today.
    tab_ = tab == 1 ? 1 : 0;
    // The segments and the stack are both set here, so a call from code and a click on a segment
    // leave them in step.
    tabSwitch_->setCurrent(tab_);
    tabs_->setCurrentIndex(tab_);
}

void PanelView::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

void PanelView::refresh()
{
    const bool on = model_.engine().settings.enabled;
    // Compared first, so the switch is touched only when the model's setting differs from what it
    // shows.
    if (enabled_->isChecked() != on)
        enabled_->setChecked(on);
}

} // namespace vorelo
