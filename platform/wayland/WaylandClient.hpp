#pragma once
#include <QByteArray>
#include <QObject>
#include <optional>
#include <vector>

struct wl_display;
struct wl_interface;
struct wl_registry;
class QSocketNotifier;

namespace vorelo {

// A connection of our own to the session's Wayland compositor, never Qt's (whose platform may well be
// XWayland), read from Qt's event loop. Services bind the globals they need from it.
class WaylandClient : public QObject {
    Q_OBJECT
public:
    struct Global {
        uint32_t name = 0;
        QByteArray interface;
        uint32_t version = 0;
    };

    // socket: as WAYLAND_DISPLAY (a name in XDG_RUNTIME_DIR or an absolute path); empty: WAYLAND_DISPLAY
    // of the environment. Without either there is no connection (never the default "wayland-0").
    explicit WaylandClient(const QByteArray &socket = {}, QObject *parent = nullptr);
    ~WaylandClient() override;
    WaylandClient(const WaylandClient &) = delete;
    WaylandClient &operator=(const WaylandClient &) = delete;

    // Connected and not broken since.
    bool isConnected() const;
    wl_display *display() const { return display_; }

    // The globals the compositor offered (as of the last dispatch).
    const std::vector<Global> &globals() const { return globals_; }
    std::optional<Global> global(const char *interface) const;
    bool offers(const char *interface) const { return global(interface).has_value(); }
    // Binds a global at the lower of its version and maxVersion; null when it is not offered.
    void *bind(const char *interface, const wl_interface *type, uint32_t maxVersion, uint32_t *boundVersion = nullptr);
    // The same for one global of an interface offered several times (outputs, seats).
    void *bind(const Global &global, const wl_interface *type, uint32_t maxVersion);

    // Sends what is queued and handles what has arrived, without waiting.
    void dispatch();
    // Waits (at most timeoutMs) until the compositor has handled every request sent so far and its
    // answers have been handled.
    bool roundtrip(int timeoutMs = 2000);

signals:
    void disconnected();

private:
    static void onGlobal(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version);
    static void onGlobalRemove(void *data, wl_registry *, uint32_t name);
    void readAvailable(int waitMs);
    void checkError();

    wl_display *display_ = nullptr;
    wl_registry *registry_ = nullptr;
    QSocketNotifier *notifier_ = nullptr;
    std::vector<Global> globals_;
    bool broken_ = false;
};

} // namespace vorelo
