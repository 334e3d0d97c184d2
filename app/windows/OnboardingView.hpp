#pragma once
// moc cannot parse the standard library headers that the kit's JSON pulls in.
#ifndef Q_MOC_RUN
#include "kit/ReminderSettings.hpp"
#endif
#include "app/windows/DesktopBreakWindows.hpp"
#include "platform/notifications/NotificationCenter.hpp"

#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vorelo {

class ReminderModel;

// The first-run setup: three pages with the settings that matter most. Every control writes
// through the controller at once; the view keeps only its page and the notification status.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    OnboardingView(ReminderModel &model, std::function<void()> onDone, QWidget *parent = nullptr);
    // The welcome window's view for this model: finishing it finishes the onboarding, then closes it.
    static DesktopBreakWindows::SetupView forWelcomeWindow(ReminderModel &model);

    int step() const { return step_; }
    NotificationAuthorization notificationStatus() const { return notificationStatus_; }

    void goBack();
    void goOn();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *welcomePage();
    QWidget *schedulePage();
    QWidget *meetingsPage();
    // Controls bound to one field of the settings in force: reading shows the engine's value,
    // a change goes through the controller at once.
    QWidget *toggle(const QString &title, bool tamble::ReminderSettings::*field);
    QComboBox *picker(const QList<std::pair<QString, qint64>> &options, std::int64_t tamble::ReminderSettings::*field);
    QList<std::pair<QString, qint64>> hourOptions() const;
    void setGoal(qint64 goal);
    void setNotificationStatus(NotificationAuthorization status);
    void readNotificationStatus();
    void allowNotifications();
    void refresh();

    ReminderModel &model_;
    std::function<void()> onDone_;
    int step_ = 0;
    NotificationAuthorization notificationStatus_ = NotificationAuthorization::notDetermined;

    QList<QWidget *> capsules_;
    QStackedWidget *pages_;
    QPushButton *back_;
    QLabel *stepText_;
    QPushButton *continue_;
    QPushButton *done_;

    std::vector<std::function<void()>> bindings_;
    QLabel *goalText_;
    QToolButton *goalDown_;
    QToolButton *goalUp_;
    QWidget *hours_;
    QCheckBox *launchAtLogin_;
    QPushButton *allowNotifications_;
    QLabel *notificationsOff_;
    QWidget *notificationsOn_;
};

} // namespace vorelo
