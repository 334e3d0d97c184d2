#include "app/windows/DesktopBreakWindows.hpp"

#include "app/controller/QtTimerSource.hpp"
#include "app/style/ReduceMotion.hpp"
#include "app/style/ViewStyle.hpp"
#include "app/windows/BreakView.hpp"
#include "app/windows/EyeBreakView.hpp"
#include "app/windows/FloatingWindow.hpp"
#include "app/windows/KeyableWindow.hpp"
#include "app/windows/OverlayView.hpp"
#include "app/windows/PromptView.hpp"
#include "app/windows/QuietPanel.hpp"
#include "app/windows/RoutineTexts.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/desktop/DesktopSession.hpp"
#include "platform/stacking/WindowFade.hpp"
#include "platform/stacking/WindowStacking.hpp"
#include "platform/texts/Texts.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace vorelo {

namespace {

constexpr auto promptTimeout = std::chrono::seconds(60);
constexpr int fadeInMs = 600;
// The small panels sit this far from the top-right corner of the primary screen's work area.
constexpr int cornerGap = 20;

// Floating panels: above normal windows and on every desktop.
constexpr Qt::WindowFlags panelFlags = Qt::Tool | Qt::WindowStaysOnTopHint;

// Closes a window and lets it go once the current event (often one of its own buttons) is done.
template <typename W>
void release(W *&window)
{
    if (!window)
        return;
    W *gone = window;
    window = nullptr;
    gone->close();
    gone->deleteLater();
}

void host(QWidget *window, QWidget *view)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);
}

// The guided-break panel: its close button lets it go, as any other way of closing it does.
class BreakPanel final : public QWidget {
public:
    // A title bar with the close button only: no minimise or maximise.
    BreakPanel()
        : QWidget(nullptr, panelFlags | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    {
    }

    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        if (event->isAccepted() && onClosed)
            onClosed();
    }
};

// As wide as the content and the frame around it; the height follows the content (a long message
// wraps), never below the panel's standard height. Measured through the panel's own layout, so that
// the frame counts too.
void sizeToContent(QWidget *panel, int minimumHeight)
{
    const QLayout *layout = panel->layout();
    const int width = layout->totalMinimumSize().width();
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    panel->setFixedSize(width, std::max(height, minimumHeight));
}

// The first panel sits in the top-right corner of the primary screen's work area; another one never
// covers it: it goes below the panel already there or, with no room left below, beside it.
void placeInCorner(QWidget *panel, const QWidget *other)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        panel->move(0, 0);
        return;
    }
    const QRect area = screen->availableGeometry();
    QRect place(area.right() + 1 - cornerGap - panel->width(), area.top() + cornerGap, panel->width(), panel->height());
    if (other && other->frameGeometry().intersects(place.adjusted(-cornerGap, -cornerGap, cornerGap, cornerGap))) {
        const QRect taken = other->frameGeometry();
        place.moveTop(taken.bottom() + 1 + cornerGap);
        if (place.bottom() > area.bottom()) {
            place.moveTop(taken.top());
            place.moveRight(taken.left() - 1 - cornerGap);
        }
        place.moveLeft(std::max(place.left(), area.left()));
        place.moveTop(std::max(std::min(place.top(), area.bottom() + 1 - place.height()), area.top()));
    }
    panel->move(place.topLeft());
}

// The prompt and the eye-break panel: a quiet panel in the corner, apart from the other one, on
// every desktop.
void showInCorner(QuietPanel *panel, QWidget *view, int minimumHeight, const QWidget *other)
{
    host(panel, view);
    sizeToContent(panel, minimumHeight);
    placeInCorner(panel, other);
    // Listed in the window switcher: from there the keyboard reaches its buttons.
    keepAboveOnAllDesktops(*panel, Switcher::listed);
    panel->show();
}

// Lets a quiet panel go. The window manager may hand the keyboard to the one left, which must not
// take it as the user's move; where Vorelo can, the keyboard goes back to the user's window instead.
void releaseQuiet(QuietPanel *&panel, QuietPanel *left)
{
    if (!panel)
        return;
    // First: the hand-over may come as the panel closes.
    if (left) {
        left->unsettle();
        if (left->isVisible() && panel->takesKeys() && panel->isActiveWindow())
            returnKeyboard();
    }
    release(panel);
}

void centre(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

} // namespace

DesktopBreakWindows::DesktopBreakWindows(TimerSource *timers)
    : ownTimers_(timers ? nullptr : std::make_unique<QtTimerSource>()), timers_(timers ? *timers : *ownTimers_)
{
    reduceMotionPreferred(); // learnt in the background before the first break shows
}

DesktopBreakWindows::~DesktopBreakWindows()
{
    promptTimer_.reset();
    delete breakPanel_;
    qDeleteAll(overlays_);
    delete prompt_;
    delete eyePanel_;
    delete setupWindow_;
}

void DesktopBreakWindows::showBreak(const tamble::BreakRoutine &routine, std::function<void(bool, qint64)> onDone)
{
    if (routine.steps.empty())
        return; // nothing to walk through; the caller's break is simply not run
    closeAll();
    auto *panel = new BreakPanel;
    panel->setWindowTitle(localizedTitle(routine));
    QPointer<DesktopBreakWindows> self(this);
    // Closed by the user, the panel is gone: it no longer holds back eye breaks, and its countdown
    // stops with it. The break is not reported, as with any close from outside the view.
    panel->onClosed = [self, panel] {
        if (self && self->breakPanel_ == panel)
            release(self->breakPanel_);
    };
    auto *view = new BreakView(
        routine, std::move(onDone),
        [self, panel] {
            // Only the panel this view lives in; a later break has its own.
            if (self && self->breakPanel_ == panel)
                release(self->breakPanel_);
        },
        timers_, panel);
    host(panel, view);
    panel->setFixedSize(view->size());
    centre(panel);
    breakPanel_ = panel;
    keepAboveOnAllDesktops(*panel);
    panel->show();
    panel->raise();
    panel->activateWindow();
    accessibility::announce(panel, accessibility::sentences({panel->windowTitle(), view->announcement()}));
}

void DesktopBreakWindows::closeAll()
{
    release(breakPanel_);
    closeOverlays();
    closePrompt();
    releaseQuiet(eyePanel_, prompt_);
}

void DesktopBreakWindows::showOverlays(const QString &message, Action onBreak, Action onStoodUp, Action onSkip)
{
    closeAll();
    QPointer<DesktopBreakWindows> self(this);
    // Every overlay closes before the caller's action runs; the action runs even if we are gone.
    auto wrap = [self](Action action) -> Action {
        return [self, action = std::move(action)] {
            if (self)
                self->closeOverlays();
            if (action)
                action();
        };
    };
    const Action skip = wrap(onSkip);
    OverlayView *first = nullptr;
    for (QScreen *screen : QGuiApplication::screens()) {
        auto *window = new KeyableWindow;
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->setAttribute(Qt::WA_TranslucentBackground);
        // Only the first overlay takes the focus (and a window manager may refuse even that).
        style::drawAsActive(window);
        window->onEscape = skip;
        auto *view = new OverlayView(message, wrap(onBreak), wrap(onStoodUp), skip, window);
        if (!first)
            first = view;
        host(window, view);
        // The title tells the window manager which window this is; it is never shown.
        window->setWindowTitle(message);
        window->setScreen(screen);
        window->setGeometry(screen->geometry());
        overlays_.append(window);
        fadeIn(*window, fadeInMs);
        // No position for the window manager to impose: KWin's script tells our windows apart only by
        // title, which every overlay shares, so one overlay's position would move them all onto one
        // output. Each asks for its own output below.
        window->winId();
        keepOnAllDesktops(*window->windowHandle(), Stacking::above);
        // A Wayland client cannot place itself: it asks for full screen on the screen's output.
        if (sessionBackends().overlaysAskFullScreen)
            window->showFullScreen();
        else
            window->show();
        window->raise();
    }
    if (first) {
        // The keyboard starts on the default action; Escape and Return still reach the window.
        first->defaultButton()->setFocus(Qt::ActiveWindowFocusReason);
        overlays_.front()->activateWindow();
        // Said once, not once per screen.
        accessibility::announce(overlays_.front(), first->announcement());
    }
}

void DesktopBreakWindows::closeOverlays()
{
    const QList<KeyableWindow *> windows = std::exchange(overlays_, {});
    for (KeyableWindow *window : windows) {
        KeyableWindow *w = window;
        release(w);
    }
}

void DesktopBreakWindows::showPrompt(const QString &title, const QString &message, QList<PromptAction> actions)
{
    closePrompt();
    QPointer<DesktopBreakWindows> self(this);
    QList<PromptView::Action> wrapped;
    for (PromptAction &action : actions) {
        wrapped.append({action.title, [self, run = std::move(action.action)] {
                            if (self)
                                self->closePrompt();
                            if (run)
                                run();
                        }});
    }
    auto *panel = new QuietPanel(title, timers_);
    auto *view = new PromptView(title, message, wrapped, panel);
    showInCorner(panel, view, 120, eyePanel_);
    prompt_ = panel;
    accessibility::announce(panel, view->announcement());
    // Left alone, the prompt goes away without running any action.
    promptTimer_ = timers_.once(promptTimeout, [self] {
        if (self)
            self->closePrompt();
    });
}

void DesktopBreakWindows::closePrompt()
{
    promptTimer_.reset();
    releaseQuiet(prompt_, eyePanel_);
}

void DesktopBreakWindows::showEyeBreak(qint64 seconds, std::function<void(bool)> onDone)
{
    // A guided break or a break screen already asks for the user's attention.
    if (breakPanel_ || !overlays_.isEmpty())
        return;
    releaseQuiet(eyePanel_, prompt_);
    auto *panel = new QuietPanel(text("Eye break"), timers_);
    QPointer<DesktopBreakWindows> self(this);
    auto *view = new EyeBreakView(
        seconds,
        [self, panel, onDone = std::move(onDone)](bool completed) {
            if (self && self->eyePanel_ == panel)
                releaseQuiet(self->eyePanel_, self->prompt_);
            if (onDone)
                onDone(completed);
        },
        timers_, panel);
    showInCorner(panel, view, 104, prompt_);
    eyePanel_ = panel;
    accessibility::announce(panel, view->announcement());
}

void DesktopBreakWindows::closeEyePanel()
{
    releaseQuiet(eyePanel_, prompt_);
}

void DesktopBreakWindows::showSetup()
{
    if (!makeSetupView_)
        return;
    // Closed with its close button the window is only hidden; it comes back on the page it was on.
    if (setupWindow_) {
        setupWindow_->show();
        setupWindow_->raise();
        setupWindow_->activateWindow();
        return;
    }
    auto *window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint);
    window->setWindowTitle(text("Welcome to Vorelo"));
    QPointer<DesktopBreakWindows> self(this);
    QWidget *view = makeSetupView_(
        [self, window] {
            if (self && self->setupWindow_ == window)
                release(self->setupWindow_);
        },
        window);
    if (!view) {
        delete window;
        return;
    }
    host(window, view);
    window->setFixedSize(view->size());
    centre(window);
    setupWindow_ = window;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vorelo
