/*
 * Places the update bar in one of the application's windows and keeps it there. An
 * application-wide filter records the order in which windows are activated. candidates() snapshots
 * each top-level window in that order, and UpdateBannerLogic::pickWindowID chooses one by id.
 * attach() makes room for the bar, and detach() undoes exactly what attach() changed. While
 * observing, the host's filter watches the carrying window and any window's activation. It moves
 * the bar after a close, hide or minimise, and brings it back when a suitable window becomes
 * active.
 */
#include "updatebanner/UpdateBannerHost.hpp"

#include "updatebanner/UpdateBanner.hpp"
#include "updatebanner/UpdateBannerView.hpp"
#include "updates/FrameworkWindow.hpp"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace vorelo {

namespace {

// Qt does not tell the stacking order of an application's windows; the window activated last is
// the one the user raised last, which is the front-most in practice on every desktop.
class ActivationOrder : public QObject {
public:
    // Parented to qApp, so it dies with the application. It is installed as an application-wide
    // filter, so it sees every WindowActivate from its creation on.
    ActivationOrder() : QObject(qApp) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow()) {
                // Drops deleted windows (null pointers) and this window's older entry, then puts
                // the window first. recent_ therefore holds each window once, newest activation
                // first.
                std::erase_if(recent_, [w](const QPointer<QWidget> &p) { return !p || p == w; });
                recent_.insert(recent_.begin(), w);
            }
        }
        // Only observes: the event always goes on to its target.
        return false;
    }

    // Every top-level window, most recently active first, the others after in Qt's order.
    QWidgetList ordered() const
    {
        // The active window comes first. Remembered windows follow, but only those still
        // top-level. The rest follow in Qt's own order, so each window appears exactly once.
        const QWidgetList all = QApplication::topLevelWidgets();
        QWidgetList out;
        if (QWidget *active = QApplication::activeWindow())
            out.append(active);
        for (const auto &w : recent_)
            if (w && all.contains(w.data()) && !out.contains(w.data()))
                out.append(w.data());
        for (QWidget *w : all)
            if (!out.contains(w))
                out.append(w);
        return out;
    }

private:
    std::vector<QPointer<QWidget>> recent_;
};

ActivationOrder *activationOrder()
{
    // The QPointer becomes null if the tracker is deleted along with qApp. A later call makes a
    // new one once an application exists. With no application this returns null, and candidates()
    // falls back to Qt's order.
    static QPointer<ActivationOrder> order;
    if (!order && qApp)
        order = new ActivationOrder;
    return order;
}

bool hasTitleBar(const QWidget *window)
{
    // A window counts as titled unless it is frameless, bypasses the window manager, or is a
    // popup, tooltip or splash screen.
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowType type = window->windowType();
    return !(flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) && type != Qt::Popup &&
           type != Qt::ToolTip && type != Qt::SplashScreen;
}

} // namespace

UpdateBannerHost::UpdateBannerHost(UpdateBanner &banner) : banner_(banner)
{
    trackWindowOrder();
}

UpdateBannerHost::~UpdateBannerHost()
{
    stop();
}

void UpdateBannerHost::trackWindowOrder()
{
    activationOrder();
}

UpdateWindowCandidate UpdateBannerHost::candidate(QWidget *window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowType type = window->windowType();
    UpdateWindowCandidate c;
    // The widget's address serves as its id. It is unique among live widgets, which lets
    // pickWindow() map the chosen id back to its widget.
    c.id = qint64(reinterpret_cast<quintptr>(window));
    c.isVisible = window->isVisible();
    c.isMiniaturized = window->isMinimized();
    c.isKey = window == QApplication::activeWindow();
    // Only plain windows and dialogs that accept focus can be main. A window counts as main only
    // when it is also the active one.
    c.canBecomeMain = (type == Qt::Window || type == Qt::Dialog) && !(flags & Qt::WindowDoesNotAcceptFocus);
    c.isMain = c.isKey && c.canBecomeMain;
    // Stay-on-top, stay-on-bottom and bypassing windows are outside the normal level.
    c.isNormalLevel = !(flags & (Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint | Qt::X11BypassWindowManagerHint));
    // A window-modal dialog with a parent is treated as a sheet.
    c.isSheet = type == Qt::Sheet ||
                (type == Qt::Dialog && window->windowModality() == Qt::WindowModal && window->parentWidget());
    // Dialogs, tool windows and popups are the transient windows a bar does not belong in.
    c.isPanel = type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
                type == Qt::Drawer || (type == Qt::Dialog && !c.isSheet);
    c.isUpdaterWindow = isUpdaterWindow(window);
    c.hasTitleBar = hasTitleBar(window);
    const QRect frame = window->frameGeometry();
    c.width = frame.width();
    c.height = frame.height();
    return c;
}

std::vector<std::pair<QWidget *, UpdateWindowCandidate>> UpdateBannerHost::candidates()
{
    std::vector<std::pair<QWidget *, UpdateWindowCandidate>> out;
    const QWidgetList windows = activationOrder() ? activationOrder()->ordered() : QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        out.emplace_back(w, candidate(w));
    return out;
}

bool UpdateBannerHost::isUpdaterWindow(const QWidget *window)
{
    return updates::isFrameworkWindow(window);
}

// The candidates are snapshotted into plain values for the logic to decide on. This returns null
// when no window is eligible.
QWidget *UpdateBannerHost::pickWindow() const
{
    const auto all = candidates();
    std::vector<UpdateWindowCandidate> snapshots;
    snapshots.reserve(all.size());
    for (const auto &[w, c] : all)
        snapshots.push_back(c);
    const auto id = UpdateBannerLogic::pickWindowID(snapshots);
    if (!id)
        return nullptr;
    for (const auto &[w, c] : all)
        if (c.id == *id)
            return w;
    return nullptr;
}

void UpdateBannerHost::attach(QWidget *window)
{
    if (!window)
        return;
    auto *view = new UpdateBannerView(banner_, window);
    // The bar is never shorter than minimumHeight (30), whatever the view's size hint.
    const int h = std::max(minimumHeight, view->sizeHint().height());
    view->setFixedHeight(h);
    // A titled window carries the bar inside its content margins. A frameless one gets the bar
    // laid over its content, so nothing else changes for it.
    titled_ = UpdateBannerLogic::placement(hasTitleBar(window)) == UpdateBannerPlacement::titlebarAccessory;
    if (titled_) {
        // The first row of the content: the content moves down and the window grows to keep its size.
        savedMargins_ = window->contentsMargins();
        window->setContentsMargins(savedMargins_ + QMargins(0, h, 0, 0));
        grownBy_ = 0;
        raisedMaximum_ = raisedMinimum_ = false;
        // A maximised or full-screen window keeps its size and gives the bar's height out of its
        // content. grownBy_ stays 0, so detach() will not shrink it.
        if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            // This is read before the maximum is raised, because raising it would break the min ==
            // max equality.
            const bool fixed = window->minimumHeight() == window->maximumHeight();
            // QWIDGETSIZE_MAX means the height is unbounded, and only a bounded maximum needs
            // raising. For example, a window fixed at 400 with a 30-pixel bar ends with minimum
            // 430, maximum 430 and height 430.
            if (window->maximumHeight() < QWIDGETSIZE_MAX) {
                window->setMaximumHeight(window->maximumHeight() + h);
                raisedMaximum_ = true;
            }
            if (fixed && window->minimumHeight() > 0) {
                window->setMinimumHeight(window->minimumHeight() + h);
                raisedMinimum_ = true;
            }
            // The window grows by exactly the bar's height, so its content keeps its former size
            // below the bar.
            window->resize(window->width(), window->height() + h);
            grownBy_ = h;
        }
    }
    window_ = window;
    view_ = view;
    // Sizes the bar to the window's full width at its top-left. The Resize filter keeps it that
    // way afterwards.
    fitToWindow();
    view->show();
    view->raise();
    // This filter delivers the window's Resize, Close, Hide and minimise events to eventFilter().
    window->installEventFilter(this);
}

void UpdateBannerHost::fitToWindow()
{
    if (window_ && view_)
        view_->setGeometry(0, 0, window_->width(), view_->height());
}

void UpdateBannerHost::detach()
{
    // The bar is taken out in the reverse order it was put in. The minimum is lowered before the
    // shrink and the maximum after, so the resize always stays within the bounds. For example,
    // 430/430 goes to minimum 400, then height 400, then maximum 400.
    if (window_) {
        window_->removeEventFilter(this);
        if (titled_) {
            window_->setContentsMargins(savedMargins_);
            if (grownBy_) {
                if (raisedMinimum_)
                    window_->setMinimumHeight(window_->minimumHeight() - grownBy_);
                window_->resize(window_->width(), window_->height() - grownBy_);
                if (raisedMaximum_)
                    window_->setMaximumHeight(window_->maximumHeight() - grownBy_);
            }
        }
    }
    if (view_) {
        // The bar may be taken out from its own button's click: it goes once that has returned.
        view_->hide();
        // deleteLater lets the click handler that caused this return before the view is destroyed.
        view_->deleteLater();
    }
    // Every field is reset so that a later attach() starts from clean flags, even when no window
    // was attached.
    view_ = nullptr;
    window_ = nullptr;
    titled_ = false;
    grownBy_ = 0;
    raisedMaximum_ = raisedMinimum_ = false;
}

void UpdateBannerHost::startObserving()
{
    // Makes this call idempotent, so show() can call it for each offer without installing the
    // filter twice.
    if (observing_)
        return;
    qApp->installEventFilter(this);
    observing_ = true;
}

void UpdateBannerHost::stop()
{
    detach();
    // qApp may already be gone when the host is destroyed during teardown.
    if (observing_ && qApp)
        qApp->removeEventFilter(this);
    observing_ = false;
}

void UpdateBannerHost::reattachIfNeeded()
{
    // This only acts when there is an offer and no window currently carries the bar.
    if (!banner_.offer() || window_)
        return;
    if (QWidget *window = pickWindow())
        attach(window);
}

void UpdateBannerHost::windowGone()
{
    detach();
    // After the current event: by then the closing or minimised window no longer qualifies.
    QTimer::singleShot(0, this, &UpdateBannerHost::reattachIfNeeded);
}

bool UpdateBannerHost::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Events from the carrying window are handled first: a resize refits the bar, and a close,
    // hide or minimise moves it.
    if (window_ && watched == window_.data()) {
        if (type == QEvent::Resize)
            fitToWindow();
        // Close comes while the window is still on screen, so it can give back the bar's room; a
        // window hidden without closing keeps it (a hidden window's size is the window system's).
        else if (type == QEvent::Close || type == QEvent::Hide ||
                 (type == QEvent::WindowStateChange && window_->isMinimized()))
            windowGone();
    } else if (type == QEvent::WindowActivate && !window_ && observing_ && watched->isWidgetType() &&
               static_cast<QWidget *>(watched)->isWindow()) {
        // While the bar waits for a window, any top-level window that becomes active gets a chance
        // to carry it.
        reattachIfNeeded();
    }
    return false;
}

QPoint UpdateBannerHost::centredOrigin(const QRectF &rect, const QSizeF &size)
{
    // std::round rounds halves away from zero. For example, a rect (0,0,300,200) has centre
    // (150,100). A 101×40 window then gives x = 150 − 50.5 = 99.5, rounded to 100, and y = 100 −
    // 20 = 80, so the origin is (100,80).
    return QPoint(int(std::round(rect.center().x() - size.width() * 0.5)),
                  int(std::round(rect.center().y() - size.height() * 0.5)));
}

void UpdateBannerHost::centerUpdaterWindows(const QRectF &rect)
{
    // Only visible framework windows are moved, each by its frame size.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && isUpdaterWindow(w))
            w->move(centredOrigin(rect, w->frameGeometry().size()));
}

std::vector<std::pair<const QWidget *, QSize>> UpdateBannerHost::updaterWindowSizes()
{
    std::vector<std::pair<const QWidget *, QSize>> sizes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && isUpdaterWindow(w))
            sizes.emplace_back(w, w->frameGeometry().size());
    // Qt lists top-level windows in no fixed order.
    std::sort(sizes.begin(), sizes.end(), [](const auto &a, const auto &b) { return std::less<>()(a.first, b.first); });
    return sizes;
}

} // namespace vorelo
