#pragma once
#include <QScrollArea>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorelo {

class ReminderModel;
class Stepper;

// The panel's second tab: a control for every setting (through the controller's one settings
// operation), "Open at login", the notices and the links. Sub-controls of a feature show only while
// it is on.
class SettingsView : public QScrollArea {
    Q_OBJECT
public:
    struct Links {
        // Opens the first-run welcome window; the link is left out without it.
        std::function<void()> showSetup;
        // Opens an https address in the browser.
        std::function<void(const QString &url)> openUrl;
        // Shows the About dialog.
        std::function<void()> showAbout;
        // Opens the Focus filter's settings; the caption's link to them is left out without it.
        std::function<void()> showFocusFilter;
        // Opens the window of the maker's other apps; the link is left out without it.
        std::function<void()> showMoreApps;
        // A software-update check on the user's behalf.
        std::function<void()> checkForUpdates;
    };

    // The tab's height: the column scrolls beyond it.
    static constexpr int maximumTabHeight = 380;

    SettingsView(ReminderModel &model, Links links, QWidget *parent = nullptr);

    // The hour as a short local time of today ("09:00", "9:00 AM").
    QString hourLabel(int hour) const;
    // The maker's support page.
    static QString supportUrl();

    void refresh();
    QSize sizeHint() const override;
    // The same height at any width: the panel lays its tabs out by height for width, and a tab
    // that did not answer would not count towards the panel's one height.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return sizeHint().height(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *toggle(const QString &title, const char *name);
    QComboBox *picker(const QString &title, const char *name, QWidget **row);
    // A link at the foot of the tab, below the ones added before it.
    QPushButton *addLink(const QString &title, const char *name, const QString &hint, std::function<void()> action);

    ReminderModel &model_;
    Links links_;
    QWidget *form_;
    QVBoxLayout *linkRows_ = nullptr;

    QCheckBox *deskMode_;
    QWidget *sitRow_;
    QComboBox *sitMinutes_;
    QWidget *standRow_;
    QComboBox *standMinutes_;
    QWidget *intervalRow_;
    QComboBox *interval_;
    Stepper *dailyGoal_;
    QCheckBox *eyeBreaks_;
    QWidget *eyeIntervalRow_;
    QComboBox *eyeInterval_;
    Stepper *eyeGoal_;
    QPushButton *tryEyeBreak_;
    QCheckBox *holdMeetings_;
    QCheckBox *holdCalendar_;
    QCheckBox *escalate_;
    Stepper *escalateAfter_;
    QPushButton *previewBreak_;
    QCheckBox *workHours_;
    QWidget *hoursRow_;
    QComboBox *startHour_;
    QComboBox *endHour_;
    QCheckBox *weekdaysOnly_;
    QComboBox *menuBar_;
    QCheckBox *openAtLogin_;
    QLabel *notificationsNotice_;
    QLabel *idleCaption_;
};

} // namespace vorelo
