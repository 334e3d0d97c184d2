#pragma once
#include "app/interface/SettingsView.hpp"

#include <QWidget>

class QStackedWidget;

namespace vorelo {

class ReminderModel;
class TabSwitch;
class TodayView;
class ToggleSwitch;

// The panel under the menu-bar item: the on/off switch, the Today / Settings tabs, the selected
// tab, and a footer with a test reminder and Quit. The tab starts on Today and is not kept.
class PanelView : public QWidget {
    Q_OBJECT
public:
    PanelView(ReminderModel &model, SettingsView::Links links, QWidget *parent = nullptr);

    int tab() const { return tab_; }
    void setTab(int tab);
    TodayView *todayView() const { return today_; }
    SettingsView *settingsView() const { return settings_; }

signals:
    void quitRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    ReminderModel &model_;
    int tab_ = 0;
    ToggleSwitch *enabled_;
    TabSwitch *tabSwitch_;
    QStackedWidget *tabs_;
    TodayView *today_;
    SettingsView *settings_;
};

} // namespace vorelo
