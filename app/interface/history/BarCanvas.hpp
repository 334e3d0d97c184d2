#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace vorelo {

// What draws the history's bars: a Qt Charts view. The program keeps it in the module "charts",
// loaded when a chart is first shown, so that an idle program maps neither Qt Charts nor the OpenGL
// libraries it brings; tests link it in.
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

    // The Qt Charts code linked into this program (tests).
    static const BarCanvas &linked();
    // This build's module "charts" from the program's module folder (or `folder`), loaded on first
    // use; none, with the reason, when it cannot be loaded.
    static const BarCanvas *load(QString *error = nullptr, const QString &folder = {});
};

} // namespace vorelo
