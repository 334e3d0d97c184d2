/*
 * Acts as the window manager on an X display over XCB: open starts a TestWindow process and reads
 * back its window id, and every property change on the root or on a window replaces the old value
 * and is then synchronised. stacking_ holds the managed windows bottom to top and is republished
 * in full on each manage. The connection is opened in the constructor and closed only after the
 * window processes are released.
 */
#include "platform/windows/tests/FakeWindowManager.hpp"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <xcb/xcb.h>

#ifndef VORELO_TEST_WINDOW
#error "VORELO_TEST_WINDOW must name the test window program"
#endif

namespace vorelo::testing {

struct FakeWindowManager::Impl {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t atom(const char *name)
    {
        // Creates the atom if the server does not know it yet; a failed request gives
        // XCB_ATOM_NONE.
        auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    // GetInputFocus is a round trip, so the server has handled every earlier request by the time
    // it returns.
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
};

FakeWindowManager::FakeWindowManager(std::string display) : display_(std::move(display)), impl_(std::make_unique<Impl>())
{
    impl_->c = xcb_connect(display_.c_str(), nullptr);
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for.
    if (xcb_connection_has_error(impl_->c))
        throw std::runtime_error("cannot connect to " + display_);
    // Windows are managed on the first screen's root.
    impl_->root = xcb_setup_roots_iterator(xcb_get_setup(impl_->c)).data->root;
}

FakeWindowManager::~FakeWindowManager()
{
    processes_.clear();
    xcb_disconnect(impl_->c);
}

FakeWindowManager::Window FakeWindowManager::open(int width, int height, const std::string &type, const std::string &state)
{
    auto process = std::make_unique<Subprocess>(std::vector<std::string>{
        VORELO_TEST_WINDOW, display_, std::to_string(width), std::to_string(height), type, state});
    // TestWindow prints the decimal window id only after mapping its window, so the window exists
    // once this line arrives; a missing or empty line means it never got that far.
    const auto line = process->readLine();
    if (!line || line->empty())
        throw std::runtime_error("the test window did not start");
    // std::stoul throws on a line that is not a number.
    Window w{uint32_t(std::stoul(*line)), process->pid()};
    processes_.push_back(std::move(process));
    manage(w.id);
    return w;
}

void FakeWindowManager::manage(uint32_t id)
{
    stacking_.push_back(id);
    setRoot("_NET_CLIENT_LIST_STACKING", "WINDOW", stacking_);
    // Both lists carry the same order here, the first managed window at the front and the newest
    // last.
    setRoot("_NET_CLIENT_LIST", "WINDOW", stacking_);
}

void FakeWindowManager::activate(uint32_t id) { setRoot("_NET_ACTIVE_WINDOW", "WINDOW", {id}); }
void FakeWindowManager::setCurrentDesktop(uint32_t desktop) { setRoot("_NET_CURRENT_DESKTOP", "CARDINAL", {desktop}); }
void FakeWindowManager::setWindowDesktop(uint32_t id, uint32_t desktop) { setOn(id, "_NET_WM_DESKTOP", "CARDINAL", {desktop}); }

void FakeWindowManager::setRoot(const char *property, const char *type, const std::vector<uint32_t> &values)
{
    setOn(impl_->root, property, type, values);
}

void FakeWindowManager::setOn(uint32_t window, const char *property, const char *type, const std::vector<uint32_t> &values)
{
    xcb_change_property(impl_->c, XCB_PROP_MODE_REPLACE, window, impl_->atom(property), impl_->atom(type), 32,
                        uint32_t(values.size()), values.data());
    // Every change is synchronised, so code under test that reads the property afterwards sees the
    // new value.
    impl_->sync();
}

} // namespace vorelo::testing
