#pragma once
#include <QWidget>

#include "platform/clock/Clock.hpp"
#include "widget/Entry.hpp"
#include "widget/WidgetFamily.hpp"

namespace vorelo {

// Draws one entry in the small or the medium family. Built anew for every entry; holds no state.
class TodayWidgetView : public QWidget {
    Q_OBJECT
public:
    TodayWidgetView(WidgetFamily family, const Entry &entry, const Clock &clock, QWidget *parent = nullptr);

    WidgetFamily family() const { return family_; }
    const Entry &entry() const { return entry_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void smallLayout(const Clock &clock);
    void mediumLayout(const Clock &clock);

    WidgetFamily family_;
    Entry entry_;
};

} // namespace vorelo
