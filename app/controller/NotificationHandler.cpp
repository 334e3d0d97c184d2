/*
 * Connects the notification center to the ReminderModel. registerCategories subscribes to the
 * center's responses and defines the stand and sit categories with localized buttons. Each
 * response is then mapped by its action identifier to one model call. Notices are ignored, and
 * nothing runs while model is unset or after the model is destroyed.
 */
#include "app/controller/NotificationHandler.hpp"

#include "app/controller/DurationText.hpp"
#include "app/controller/ReminderModel.hpp"
#include "platform/notifications/NotificationCenter.hpp"
#include "platform/texts/Texts.hpp"

namespace vorelo {

NotificationHandler::NotificationHandler(NotificationCenter &center, QObject *parent) : QObject(parent), center_(center)
{
}

void NotificationHandler::registerCategories()
{
    // With UniqueConnection, calling registerCategories again still leaves a single connection.
    connect(&center_, &NotificationCenter::responseReceived, this, &NotificationHandler::onResponse,
            Qt::UniqueConnection);

    // The snooze label shows ReminderModel::snoozeMinutes, the same number that handleAction
    // passes to snooze.
    const NotificationAction snooze{QStringLiteral("snooze"),
                                    text("Snooze %@", {minutesText(ReminderModel::snoozeMinutes, UnitWidth::abbreviated)})};
    const NotificationAction startBreak{QStringLiteral("startBreak"), text("Start 1-min break")};
    const NotificationAction satDown{QStringLiteral("satDown"), text("I'm sitting")};
    // A click on the reminder does what its first button does (see handleAction), and is named so.
    center_.setCategories({
        {QString::fromLatin1(standCategory), {startBreak, {QStringLiteral("stoodUp"), text("I stood up")}, snooze}, startBreak.title},
        {QString::fromLatin1(sitCategory), {satDown, snooze}, satDown.title},
    });
}

void NotificationHandler::onResponse(const QString &action, const QString &category)
{
    if (category == QLatin1String(noticeCategory))
        return;
    // Only a "sit" reminder's click means "I'm sitting"; any other category is a stand reminder.
    handleAction(action, category == QLatin1String(sitCategory));
}

void NotificationHandler::handleAction(const QString &action, bool isSit)
{
    // Read once into a raw pointer, so every branch uses the value that passed the null check.
    ReminderModel *m = model;
    if (!m)
        return;
    if (action == QLatin1String("startBreak"))
        m->startBreak();
    else if (action == QLatin1String("stoodUp"))
        m->stoodUp();
    else if (action == QLatin1String("satDown"))
        m->satDown();
    else if (action == QLatin1String("snooze"))
        m->snooze(ReminderModel::snoozeMinutes);
    else if (action == QLatin1String(NotificationCenter::defaultActionIdentifier)) {
        // A click on the notification body is handled like its category's first button: satDown
        // for sit, startBreak otherwise.
        if (isSit)
            m->satDown();
        else
            m->startBreak();
    }
}

} // namespace vorelo
