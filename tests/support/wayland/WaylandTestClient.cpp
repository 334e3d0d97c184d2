// Another program of a Wayland session, for the tests:
//   vorelo_wayland_test_client window APP_ID [fullscreen]   a window (400 x 300, or full screen) until killed;
//                                                          prints "ready" once it is on screen
//   vorelo_wayland_test_client kde-panel WIDTH HEIGHT Y    a Plasma panel (which KWin leaves out of the work
//                                                          area) at (0, Y) until killed; prints "ready"
//   vorelo_wayland_test_client kde-fake-pointer            moves the pointer through KWin's fake input
//   vorelo_wayland_test_client kde-dpms on|off             sets every output's power through KWin
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dpms-client-protocol.h>
#include <vector>
#include <fake-input-client-protocol.h>
#include <plasma-shell-client-protocol.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xdg-shell-client-protocol.h>

namespace {

// Globals bound from the registry, plus the window size and flags that the xdg listeners update; a
// pointer to it is the data for every listener.
struct State {
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    xdg_wm_base *wmBase = nullptr;
    org_kde_kwin_fake_input *fakeInput = nullptr;
    org_kde_kwin_dpms_manager *dpms = nullptr;
    org_kde_plasma_shell *plasmaShell = nullptr;
    std::vector<wl_output *> outputs;
    // The window's size until a configure event or a panel's arguments replace it.
    int32_t width = 400, height = 300;
    bool configured = false;
    bool closed = false;
};

// Runs once per global the compositor announces; only the listed interfaces are bound, each output
// is kept, and fake input is bound at the advertised version capped at 4.
void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *s = static_cast<State *>(data);
    if (!std::strcmp(interface, wl_compositor_interface.name))
        s->compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (!std::strcmp(interface, wl_shm_interface.name))
        s->shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (!std::strcmp(interface, xdg_wm_base_interface.name))
        s->wmBase = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (!std::strcmp(interface, org_kde_kwin_dpms_manager_interface.name))
        s->dpms = static_cast<org_kde_kwin_dpms_manager *>(wl_registry_bind(registry, name, &org_kde_kwin_dpms_manager_interface, 1));
    else if (!std::strcmp(interface, org_kde_plasma_shell_interface.name))
        s->plasmaShell = static_cast<org_kde_plasma_shell *>(wl_registry_bind(registry, name, &org_kde_plasma_shell_interface, 1));
    else if (!std::strcmp(interface, wl_output_interface.name))
        s->outputs.push_back(static_cast<wl_output *>(wl_registry_bind(registry, name, &wl_output_interface, 1)));
    else if (!std::strcmp(interface, org_kde_kwin_fake_input_interface.name))
        s->fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4));
}
// Removed globals are ignored.
void globalRemove(void *, wl_registry *, uint32_t) {}

// Makes a shared-memory buffer of the current size filled with byte 0x80; at 400 x 300 the stride
// is 1600 and the size 480000 bytes. The pool and fd are released at once, while the buffer stays
// usable.
wl_buffer *buffer(State &s)
{
    const int stride = s.width * 4, size = stride * s.height;
    const int fd = memfd_create("vorelo-test", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0)
        return nullptr;
    void *pixels = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    std::memset(pixels, 0x80, size_t(size));
    munmap(pixels, size_t(size));
    wl_shm_pool *pool = wl_shm_create_pool(s.shm, fd, size);
    wl_buffer *b = wl_shm_pool_create_buffer(pool, 0, s.width, s.height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return b;
}

struct PanelPlace {
    int32_t width, height, y;
};

// Returns 3 when a global it needs is absent; otherwise it draws whenever the size changes and
// returns 0 once closed or disconnected.
int window(wl_display *display, State &s, const char *appId, bool fullScreen, const PanelPlace *panel = nullptr)
{
    if (!s.compositor || !s.shm || !s.wmBase || (panel && !s.plasmaShell))
        return 3;
    // The compositor pings clients; each ping is answered with a pong.
    static const xdg_wm_base_listener baseListener = {
        .ping = [](void *, xdg_wm_base *base, uint32_t serial) { xdg_wm_base_pong(base, serial); }};
    xdg_wm_base_add_listener(s.wmBase, &baseListener, &s);
    wl_surface *surface = wl_compositor_create_surface(s.compositor);
    xdg_surface *xs = xdg_wm_base_get_xdg_surface(s.wmBase, surface);
    static const xdg_surface_listener surfaceListener = {
        .configure = [](void *data, xdg_surface *x, uint32_t serial) {
            xdg_surface_ack_configure(x, serial);
            static_cast<State *>(data)->configured = true;
        }};
    xdg_surface_add_listener(xs, &surfaceListener, &s);
    xdg_toplevel *top = xdg_surface_get_toplevel(xs);
    static const xdg_toplevel_listener topListener = {
        .configure = [](void *data, xdg_toplevel *, int32_t w, int32_t h, wl_array *) {
            auto *st = static_cast<State *>(data);
            // A size of 0 lets the client choose, so the current size is kept.
            if (w > 0 && h > 0) {
                st->width = w;
                st->height = h;
            }
        },
        .close = [](void *data, xdg_toplevel *) { static_cast<State *>(data)->closed = true; }};
    xdg_toplevel_add_listener(top, &topListener, &s);
    xdg_toplevel_set_app_id(top, appId);
    xdg_toplevel_set_title(top, appId);
    if (fullScreen)
        xdg_toplevel_set_fullscreen(top, nullptr);
    // The panel's size, role and position are set before the first commit.
    if (panel) {
        s.width = panel->width;
        s.height = panel->height;
        org_kde_plasma_surface *role = org_kde_plasma_shell_get_surface(s.plasmaShell, surface);
        org_kde_plasma_surface_set_role(role, ORG_KDE_PLASMA_SURFACE_ROLE_PANEL);
        org_kde_plasma_surface_set_position(role, 0, panel->y);
        org_kde_plasma_surface_set_panel_behavior(role, ORG_KDE_PLASMA_SURFACE_PANEL_BEHAVIOR_ALWAYS_VISIBLE);
    }
    // The first commit carries no buffer; it asks the compositor for the configure the loop waits
    // on.
    wl_surface_commit(surface);
    int32_t drawnW = 0, drawnH = 0;
    bool announced = false;
    // Runs until the compositor sends close or the connection fails.
    while (!s.closed && wl_display_dispatch(display) != -1) {
        // Draws only after a configure, and only when the size differs from the last drawn one: a
        // fullscreen configure after a 400 x 300 draw triggers one more draw at the new size.
        if (!s.configured || (drawnW == s.width && drawnH == s.height))
            continue;
        wl_surface_attach(surface, buffer(s), 0, 0);
        wl_surface_damage(surface, 0, 0, s.width, s.height);
        wl_surface_commit(surface);
        drawnW = s.width;
        drawnH = s.height;
        // The roundtrip makes the compositor handle the commit before "ready" is printed.
        wl_display_roundtrip(display);
        if (!announced) {
            std::printf("ready\n");
            std::fflush(stdout);
            announced = true;
        }
    }
    return 0;
}

int kdeFakePointer(wl_display *display, State &s)
{
    if (!s.fakeInput)
        return 3;
    // Authenticates first, then moves the pointer relatively by (3, 2).
    org_kde_kwin_fake_input_authenticate(s.fakeInput, "vorelo tests", "drive the idle tests");
    org_kde_kwin_fake_input_pointer_motion(s.fakeInput, wl_fixed_from_int(3), wl_fixed_from_int(2));
    // The roundtrip sends both requests and waits for the compositor; 4 means the connection
    // failed.
    return wl_display_roundtrip(display) < 0 ? 4 : 0;
}

int kdeDpms(wl_display *display, State &s, bool on)
{
    if (!s.dpms)
        return 3;
    std::vector<org_kde_kwin_dpms *> handles;
    // One power object per output; each is released only after the roundtrip has carried the set
    // requests.
    for (wl_output *output : s.outputs) {
        handles.push_back(org_kde_kwin_dpms_manager_get(s.dpms, output));
        org_kde_kwin_dpms_set(handles.back(), on ? ORG_KDE_KWIN_DPMS_MODE_ON : ORG_KDE_KWIN_DPMS_MODE_OFF);
    }
    const int result = wl_display_roundtrip(display) < 0 ? 4 : 0;
    for (auto *h : handles)
        org_kde_kwin_dpms_release(h);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // Exit codes: 2 for a wrong command or arguments, 1 without a display, 3 for a missing global,
    // 4 for a failed roundtrip.
    if (argc < 2)
        return 2;
    // nullptr connects to the display named by the environment.
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    State s;
    static const wl_registry_listener listener = {.global = global, .global_remove = globalRemove};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &s);
    // One roundtrip delivers the registry's globals, so they are bound before any command checks
    // them.
    wl_display_roundtrip(display);
    const std::string command = argv[1];
    int result = 2;
    if (command == "window" && argc >= 3)
        result = window(display, s, argv[2], argc >= 4 && std::string(argv[3]) == "fullscreen");
    else if (command == "kde-panel" && argc >= 5) {
        // atoi yields 0 for text that is not a number.
        const PanelPlace panel{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
        result = window(display, s, "vorelo-test-panel", false, &panel);
    } else if (command == "kde-dpms" && argc >= 3)
        result = kdeDpms(display, s, std::string(argv[2]) == "on");
    else if (command == "kde-fake-pointer")
        result = kdeFakePointer(display, s);
    // Bound proxies and the registry are destroyed before disconnecting; unbound ones are still
    // null and skipped.
    for (void *bound : {static_cast<void *>(s.compositor), static_cast<void *>(s.shm), static_cast<void *>(s.wmBase),
                        static_cast<void *>(s.fakeInput), static_cast<void *>(s.dpms), static_cast<void *>(s.plasmaShell), static_cast<void *>(registry)})
        if (bound)
            wl_proxy_destroy(static_cast<wl_proxy *>(bound));
    for (wl_output *output : s.outputs)
        wl_output_destroy(output);
    wl_display_disconnect(display);
    return result;
}
