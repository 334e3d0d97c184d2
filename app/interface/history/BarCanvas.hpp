#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace vorelo {

// What draws the history's bars: the count rules with their labels, the bar pairs and the row labels,
// painted with QPainter in the panel's own widgets.
class BarCanvas {
public:
    struct Bars {
        std::vector<double> breaks; // one a row
        std::vector<double> skipped;
        QStringList labels; // per row; an empty one shows none
        QString breaksName;
        QString skippedName;
        double top = 1; // the count axis runs from 0 to top in steps of step
        double step = 1;
        QFont font;
    };
    struct Colours {
        QColor breaks;
        QColor skipped;
        QColor labels;
        QColor grid;
    };

    virtual ~BarCanvas() = default;

    // A chart view of the bars, owned by parent. Main thread, as every call below.
    virtual QWidget *make(const Bars &bars, QWidget *parent) const = 0;
    virtual void setColours(QWidget *view, const Colours &colours) const = 0;
    // The axis labels as drawn, after any shortening to fit.
    virtual QStringList drawnLabels(const QWidget *view) const = 0;

    // The bars painted with QPainter.
    static const BarCanvas &painted();
};

} // namespace vorelo
