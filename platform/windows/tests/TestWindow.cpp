// A stand-in application for the window tests: opens one top-level window and keeps it until killed.
//   vorelo_test_window DISPLAY WIDTH HEIGHT [desktop|dock|normal|none] [above|hidden]
// Prints the window id once the window is mapped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

static xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const uint16_t width = uint16_t(atoi(argv[2]));
    const uint16_t height = uint16_t(atoi(argv[3]));
    const char *type = argc > 4 ? argv[4] : "normal";
    const char *state = argc > 5 ? argv[5] : "";
    xcb_connection_t *c = xcb_connect(argv[1], nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    if (strcmp(type, "none") != 0) {
        char name[64];
        snprintf(name, sizeof name, "_NET_WM_WINDOW_TYPE_%s",
                 strcmp(type, "desktop") == 0 ? "DESKTOP" : strcmp(type, "dock") == 0 ? "DOCK" : "NORMAL");
        const xcb_atom_t t = atom(c, name);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &t);
    }
    if (*state) {
        const xcb_atom_t s = atom(c, strcmp(state, "above") == 0 ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_HIDDEN");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &s);
    }
    xcb_map_window(c, w);
    // A round trip, so the window is mapped before anyone is told about it.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    printf("%u\n", w);
    fflush(stdout);
    for (;;)
        pause();
}
