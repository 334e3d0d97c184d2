#pragma once
#include "updatebanner/UpdateBannerView.hpp"
#include "updatebanner/UpdateWindowCandidate.hpp"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <utility>
#include <vector>

namespace vorelo {

class UpdateBanner;

// Puts the update bar into one of the application's windows and takes it out again. A window with
// a title bar carries it as the first row of its content (the window grows by the bar's height);
// a frameless window gets it over the top of its content. It follows the window: when that window
// closes, hides or is minimised the bar moves to another one, or waits for the next window that
// becomes active.
class UpdateBannerHost : public QObject {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 30;

    explicit UpdateBannerHost(UpdateBanner &banner);
    ~UpdateBannerHost() override;

    void attach(QWidget *window);
    void detach();
    void startObserving();
    void reattachIfNeeded();
    void stop();
    QWidget *pickWindow() const;

    // The window that carries the bar, and the bar itself while it does.
    QWidget *window() const { return window_; }
    UpdateBannerView *view() const { return view_; }
    bool isObserving() const { return observing_; }

    // Starts following which window was active last, the order candidates() gives.
    static void trackWindowOrder();
    // The application's windows front-most first (the most recently active first), with their snapshots.
    static std::vector<std::pair<QWidget *, UpdateWindowCandidate>> candidates();
    static UpdateWindowCandidate candidate(QWidget *window);
    static bool isUpdaterWindow(const QWidget *window);
    // Moves every visible framework window so that it is centred on rect (screen coordinates).
    static void centerUpdaterWindows(const QRectF &rect);
    // The visible framework windows and their frame sizes, to tell whether a call changed them.
    static std::vector<std::pair<const QWidget *, QSize>> updaterWindowSizes();
    // The top-left corner that centres a window of this size on rect, halves rounded away from zero.
    static QPoint centredOrigin(const QRectF &rect, const QSizeF &size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowGone();
    void fitToWindow();

    UpdateBanner &banner_;
    QPointer<QWidget> window_;
    QPointer<UpdateBannerView> view_;
    bool observing_ = false;
    bool titled_ = false;
    // What a titled window looked like before it made room for the bar.
    QMargins savedMargins_;
    int grownBy_ = 0;
    bool raisedMaximum_ = false;
    bool raisedMinimum_ = false;
};

} // namespace vorelo
