#pragma once
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace vorelo {

// The panel's page switch: one segment per page side by side, the chosen one filled with the
// accent colour so that it stands out in light and dark themes alike. Assistive technologies find
// a list of page tabs, the chosen one selected; each segment is a Tab stop pressed with Space.
class TabSwitch : public QWidget {
    Q_OBJECT
public:
    explicit TabSwitch(const QStringList &titles, QWidget *parent = nullptr);

    int current() const { return current_; }
    // Shows the page as chosen; emits nothing.
    void setCurrent(int index);
    QPushButton *segment(int index) const { return segments_.value(index); }

signals:
    // The user chose a page (a click, Space).
    void chosen(int index);

private:
    void paintSegments();

    QList<QPushButton *> segments_;
    int current_ = -1;
};

} // namespace vorelo
