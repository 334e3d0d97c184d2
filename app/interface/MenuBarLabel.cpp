/*
 * Derives the tray item's face from the ReminderModel and announces it only when it changes. On
 * each tick, engine or stats signal it first compares a cheap Inputs snapshot, builds the full
 * Content with its translated texts only when that snapshot moved, and emits changed only when the
 * Content itself differs from current_.
 */
#include "app/interface/MenuBarLabel.hpp"

#include "app/controller/ReminderModel.hpp"
#include "platform/texts/Texts.hpp"

namespace vorelo {

MenuBarLabel::MenuBarLabel(ReminderModel &model, QObject *parent) : QObject(parent), model_(model)
{
    current_ = content(model_);
    inputs_ = inputs(model_);
    // The countdown and the ring follow the tick; settings, pauses and counts follow their own signals.
    connect(&model_, &ReminderModel::nowChanged, this, &MenuBarLabel::refresh);
    connect(&model_, &ReminderModel::engineChanged, this, &MenuBarLabel::refresh);
    connect(&model_, &ReminderModel::statsChanged, this, &MenuBarLabel::refresh);
}

MenuBarLabel::Inputs MenuBarLabel::inputs(const ReminderModel &model)
{
    const auto &engine = model.engine();
    return Inputs{engine.settings.enabled, model.isPaused(),
                  engine.settings.deskMode && engine.phase == tamble::ReminderEngine::Phase::standing,
                  model.menuBarProgress(), model.menuBarMinutes()};
}

void MenuBarLabel::refresh()
{
    // Most seconds move nothing the item shows; its texts are made only when something did.
    Inputs now = inputs(model_);
    if (now == inputs_)
        return;
    inputs_ = std::move(now);
    // A changed input need not change what is shown, so the content is compared as well.
    Content next = content(model_);
    if (next == current_)
        return;
    current_ = std::move(next);
    emit changed(current_);
}

MenuBarLabel::Content MenuBarLabel::content(const ReminderModel &model)
{
    const auto &engine = model.engine();
    const auto &settings = engine.settings;
    const bool paused = model.isPaused();
    Content c;
    // Precedence: a progress ring wins over every symbol; after it come off, paused, standing in
    // desk mode, and the plain standing figure.
    if (const auto progress = model.menuBarProgress())
        c.ring = *progress;
    else if (!settings.enabled)
        c.symbol = QStringLiteral("chair");
    else if (paused)
        c.symbol = QStringLiteral("pause.circle");
    else if (settings.deskMode && engine.phase == tamble::ReminderEngine::Phase::standing)
        c.symbol = QStringLiteral("figure.stand.line.dotted.figure.stand");
    else
        c.symbol = QStringLiteral("figure.stand");
    c.text = model.menuBarText().value_or(QString());
    c.minutes = model.menuBarMinutes();
    // The label follows only enabled and paused, and off wins over paused.
    if (!settings.enabled)
        c.accessibilityLabel = text("Vorelo reminders off");
    else if (paused)
        c.accessibilityLabel = text("Vorelo paused");
    else
        c.accessibilityLabel = text("Vorelo reminders on");
    return c;
}

} // namespace vorelo
