/*
 * Keeps one Wayland connection alive and tracks the globals the compositor advertises, adding and
 * removing them through registry events. A QSocketNotifier on the display's fd triggers reading
 * and dispatching from Qt's event loop. The constructor's roundtrip fills globals_ before it
 * returns, so bind works at once. The first protocol error sets broken_, disables the notifier and
 * emits disconnected; after that, bind and roundtrip do nothing.
 */
#include "platform/wayland/WaylandClient.hpp"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>
#include <poll.h>
#include <wayland-client.h>

namespace vorelo {

WaylandClient::WaylandClient(const QByteArray &socket, QObject *parent) : QObject(parent)
{
    // An empty socket falls back to WAYLAND_DISPLAY. With neither, or if the connection fails,
    // display_ stays null and isConnected is false.
    const QByteArray name = socket.isEmpty() ? qgetenv("WAYLAND_DISPLAY") : socket;
    if (name.isEmpty())
        return;
    display_ = wl_display_connect(name.constData());
    if (!display_)
        return;
    // A single static listener serves every instance, since each registry is given its own this as
    // data.
    static const wl_registry_listener listener = {.global = &WaylandClient::onGlobal,
                                                  .global_remove = &WaylandClient::onGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WaylandClient::dispatch);
    roundtrip();
}

WaylandClient::~WaylandClient()
{
    // The notifier is deleted first, while the fd it watches is still open.
    delete notifier_;
    if (registry_)
        wl_registry_destroy(registry_);
    if (display_)
        wl_display_disconnect(display_);
}

bool WaylandClient::isConnected() const
{
    return display_ && !broken_;
}

std::optional<WaylandClient::Global> WaylandClient::global(const char *interface) const
{
    // Returns a copy of the first global with this interface, or nullopt.
    const auto it = std::find_if(globals_.begin(), globals_.end(),
                                 [&](const Global &g) { return g.interface == interface; });
    return it == globals_.end() ? std::nullopt : std::optional<Global>(*it);
}

void *WaylandClient::bind(const char *interface, const wl_interface *type, uint32_t maxVersion, uint32_t *boundVersion)
{
    const auto g = global(interface);
    if (!g || !isConnected())
        return nullptr;
    // Binds at the lower of the two versions: a compositor offering 4 with maxVersion 3 binds 3.
    const uint32_t version = std::min(g->version, maxVersion);
    if (boundVersion)
        *boundVersion = version;
    return wl_registry_bind(registry_, g->name, type, version);
}

void *WaylandClient::bind(const Global &g, const wl_interface *type, uint32_t maxVersion)
{
    return isConnected() ? wl_registry_bind(registry_, g.name, type, std::min(g.version, maxVersion)) : nullptr;
}

void WaylandClient::onGlobal(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version)
{
    // name is the compositor's id for the global, which removal and bind use.
    static_cast<WaylandClient *>(data)->globals_.push_back({name, QByteArray(interface), version});
}

void WaylandClient::onGlobalRemove(void *data, wl_registry *, uint32_t name)
{
    auto &globals = static_cast<WaylandClient *>(data)->globals_;
    globals.erase(std::remove_if(globals.begin(), globals.end(), [&](const Global &g) { return g.name == name; }),
                  globals.end());
}

void WaylandClient::readAvailable(int waitMs)
{
    // The documented way to read beside other readers: announce the read, then read or cancel.
    while (wl_display_prepare_read(display_) != 0)
        wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
    // On a timeout or poll error the announced read must be cancelled, or other readers would stay
    // blocked.
    if (::poll(&fd, 1, waitMs) > 0)
        wl_display_read_events(display_);
    else
        wl_display_cancel_read(display_);
    // Runs the handlers for whatever was just read, then checks whether the connection failed.
    wl_display_dispatch_pending(display_);
    checkError();
}

void WaylandClient::dispatch()
{
    if (isConnected())
        readAvailable(0);
}

bool WaylandClient::roundtrip(int timeoutMs)
{
    if (!isConnected())
        return false;
    // wl_display_roundtrip would wait without end for a compositor that hangs: wait on a sync callback.
    bool done = false;
    static const wl_callback_listener listener = {
        .done = [](void *data, wl_callback *callback, uint32_t) {
            if (data)
                *static_cast<bool *>(data) = true;
            wl_callback_destroy(callback);
        }};
    wl_callback *callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &listener, &done);
    const QDeadlineTimer deadline(timeoutMs);
    while (!done && isConnected() && !deadline.hasExpired())
        readAvailable(int(std::max<qint64>(deadline.remainingTime(), 0)));
    // The done handler may still fire later; clearing its data keeps it from writing into the done
    // flag, which is gone by then.
    if (!done && isConnected())
        wl_proxy_set_user_data(reinterpret_cast<wl_proxy *>(callback), nullptr); // an answer now lands nowhere
    return done;
}

void WaylandClient::checkError()
{
    // Reports a broken connection only once; later calls return here.
    if (broken_ || wl_display_get_error(display_) == 0)
        return;
    broken_ = true;
    notifier_->setEnabled(false);
    emit disconnected();
}

} // namespace vorelo
