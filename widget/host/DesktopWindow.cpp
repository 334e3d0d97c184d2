/*
 * Hosts the widget in a frameless, bottom-stacked window that takes no focus, sized for its
 * family. The constructor picks blended translucent corners when a compositor can blend them, and
 * a cut mask otherwise, using raw xcb calls to ask the X server. showEntry builds a new view for
 * each entry and drops the old one. present places the window, gives the window manager its hints
 * on the native window, and only then shows it.
 */
#include "widget/host/DesktopWindow.hpp"

#include "platform/stacking/WindowStacking.hpp"
#include "platform/texts/Texts.hpp"
#include "widget/TodayWidget.hpp"
#include "widget/TodayWidgetView.hpp"
#include "widget/WidgetStyle.hpp"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vorelo {

namespace {

constexpr int screenMargin = 24;

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    // With only_if_exists at 0 the server creates the atom if it does not exist yet; a failed
    // request leaves a null reply and gives XCB_ATOM_NONE.
    const auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb replies are malloc'd and belong to the caller; free accepts a null pointer.
    free(reply);
    return atom;
}

xcb_connection_t *x11Connection()
{
    // Null outside X11, for example on Wayland, or before the application exists.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether a compositing manager runs, so that translucent corners blend with the desktop.
bool compositing(xcb_connection_t *c)
{
    // The compositing-manager selection for screen 0 only.
    const xcb_atom_t selection = internAtom(c, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    // A compositor is running exactly when some window owns that selection.
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    return owned;
}

} // namespace

DesktopWindow::DesktopWindow(WidgetFamily family, const Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                          Qt::WindowDoesNotAcceptFocus),
      family_(family), clock_(clock)
{
    setWindowTitle(TodayWidget::displayName());
    setFixedSize(familySize(family));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // A Wayland compositor always blends; on X11 only a compositing manager does.
    auto *c = x11Connection();
    if (QGuiApplication::platformName() == QLatin1String("wayland") || (c && compositing(c))) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // Without a compositor the corners are cut instead of blended.
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size())), widgetstyle::cornerRadius,
                               widgetstyle::cornerRadius);
        // The mask is built from the size fixed a few lines up, so the size has to be set before
        // this.
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
}

QSize DesktopWindow::familySize(WidgetFamily family)
{
    return family == WidgetFamily::systemSmall ? widgetstyle::smallSize : widgetstyle::mediumSize;
}

void DesktopWindow::showEntry(const Entry &entry)
{
    // The new view is built before the old one is removed; replaceWidget keeps its slot in the
    // layout, and deleting the old view also deletes its children.
    auto *next = TodayWidget::content(entry, family_, clock_, this);
    if (view_) {
        layout()->replaceWidget(view_, next);
        delete view_;
    } else {
        layout()->addWidget(next);
    }
    view_ = next;
}

void DesktopWindow::present()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The right edge of the area is its last pixel column, hence the +1: for an area 0 to 1919
        // wide and a width of 170, x is 1726, so the window ends at 1895 and leaves 24 free
        // columns.
        move(area.right() - width() - screenMargin + 1, area.top() + screenMargin);
    }
    applyDesktopHints();
    show();
}

void DesktopWindow::applyDesktopHints()
{
    // Forces the native window to exist, so windowHandle is not null and the hints are set before
    // show maps it.
    winId(); // the native window, which the window manager is told about before it is mapped
    if (QWindow *handle = windowHandle())
        keepOnAllDesktops(*handle, Stacking::below, pos());
}

} // namespace vorelo
