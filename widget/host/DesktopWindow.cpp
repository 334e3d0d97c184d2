#include "widget/host/DesktopWindow.hpp"

#include "platform/stacking/WindowStacking.hpp"
#include "platform/texts/Texts.hpp"
#include "widget/TodayWidget.hpp"
#include "widget/TodayWidgetView.hpp"
#include "widget/WidgetStyle.hpp"
#include "widget/host/WidgetPlacement.hpp"

#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vorelo {

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether a compositing manager runs, so that translucent corners blend with the desktop.
bool compositing(xcb_connection_t *c)
{
    const xcb_atom_t selection = internAtom(c, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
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
    setWindowRole(QString::fromLatin1(windowRole));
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
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
}

QSize DesktopWindow::familySize(WidgetFamily family)
{
    return family == WidgetFamily::systemSmall ? widgetstyle::smallSize : widgetstyle::mediumSize;
}

void DesktopWindow::showEntry(const Entry &entry)
{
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
    // Widgets started together (both at login) take turns, so each sees where the other went.
    QLockFile turn(QDir::tempPath() + QStringLiteral("/vorelo-widget-%1-%2.lock")
                                          .arg(getuid())
                                          .arg(QString::fromLocal8Bit(qgetenv("DISPLAY")).remove(u'/')));
    turn.tryLock(3000);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(WidgetPlacement::place(size(), screen->availableGeometry(), otherWidgets()));
    applyDesktopHints();
    show();
    if (auto *c = x11Connection()) {
        // The window must exist on the server before the next widget looks.
        xcb_get_input_focus_reply_t *sync = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        free(sync);
    }
}

QList<QRect> DesktopWindow::otherWidgets() const
{
    QList<QRect> found;
    auto *c = x11Connection();
    if (!c)
        return found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t roleAtom = internAtom(c, "WM_WINDOW_ROLE");
    const xcb_window_t self = testAttribute(Qt::WA_WState_Created) ? xcb_window_t(winId()) : xcb_window_t(XCB_WINDOW_NONE);
    const qreal ratio = devicePixelRatioF();
    const auto children = [c](xcb_window_t parent) {
        QList<xcb_window_t> list;
        if (auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr)) {
            const xcb_window_t *w = xcb_query_tree_children(tree);
            list = QList<xcb_window_t>(w, w + xcb_query_tree_children_length(tree));
            free(tree);
        }
        return list;
    };
    const auto isWidget = [&](xcb_window_t w) {
        auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, roleAtom, XCB_ATOM_STRING, 0, 64), nullptr);
        const bool match = reply
                           && QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                                         xcb_get_property_value_length(reply))
                                  == windowRole;
        free(reply);
        return match;
    };
    // Top-level windows, and one level down for window managers that frame them.
    for (const xcb_window_t top : children(root)) {
        QList<xcb_window_t> candidates{top};
        candidates += children(top);
        for (const xcb_window_t w : candidates) {
            if (w == self || !isWidget(w))
                continue;
            auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
            auto *place = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
            if (geometry && place)
                found << QRect(QPointF(place->dst_x / ratio, place->dst_y / ratio).toPoint(),
                               QSizeF(geometry->width / ratio, geometry->height / ratio).toSize());
            free(geometry);
            free(place);
        }
    }
    return found;
}

void DesktopWindow::applyDesktopHints()
{
    winId(); // the native window, which the window manager is told about before it is mapped
    if (QWindow *handle = windowHandle())
        keepOnAllDesktops(*handle, Stacking::below, pos());
}

} // namespace vorelo
