/*
 * Reads windows from a wlroots compositor's foreign-toplevel protocol over a Wayland connection of
 * its own. The constructor binds every output and the toplevel manager, then does one roundtrip.
 * After that, the listeners below keep the Output and Toplevel records current whenever a query
 * calls dispatch. Queries read only those records: the activated toplevel names the frontmost
 * application, and full-screen toplevels take their output's size. App ids become owner keys
 * through ownerKey. Closed toplevels are destroyed and dropped on the next frontmostApplication
 * call.
 */
#include "platform/windows/wlroots/ForeignToplevelWindowSystem.hpp"
#include "platform/wayland/WaylandClient.hpp"

#include <QHash>
#include <algorithm>
#include <wayland-client.h>
#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

namespace vorelo {

struct ForeignToplevelWindowSystem::Output {
    wl_output *output = nullptr;
    // The current mode's size in pixels; invalid until a current mode arrives, and such outputs
    // are skipped.
    QSizeF size;
    // Set from the geometry event's transform; readers transpose size when it is set.
    bool rotated = false;
};

struct ForeignToplevelWindowSystem::Toplevel {
    ForeignToplevelWindowSystem *owner = nullptr;
    zwlr_foreign_toplevel_handle_v1 *handle = nullptr;
    // As of the last "done": the compositor's updates are atomic only there.
    QString appId, pendingAppId;
    // Protocol state values as the last state event listed them; the pending set is copied over on
    // done.
    std::set<uint32_t> states, pendingStates;
    // Outputs the window is on, updated at once on enter and leave rather than at done.
    std::set<wl_output *> outputs;
    // Set by the closed event; the record is destroyed and removed on the next
    // frontmostApplication.
    bool closed = false;
};

namespace {

using Self = ForeignToplevelWindowSystem;

// The wl_array holds packed uint32 values and its size is in bytes, so 12 bytes give three states.
std::set<uint32_t> statesOf(wl_array *array)
{
    std::set<uint32_t> out;
    const auto *values = static_cast<const uint32_t *>(array->data);
    for (size_t i = 0; i < array->size / sizeof(uint32_t); ++i)
        out.insert(values[i]);
    return out;
}

const wl_output_listener outputListener = {
    .geometry = [](void *data, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                   int32_t transform) {
        // A quarter turn swaps the mode's width and height on screen.
        static_cast<Self::Output *>(data)->rotated = transform % 2 == 1;
    },
    .mode = [](void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t) {
        // Only the current mode counts; other advertised modes are ignored.
        if (flags & WL_OUTPUT_MODE_CURRENT)
            static_cast<Self::Output *>(data)->size = QSizeF(width, height);
    },
    .done = [](void *, wl_output *) {},
    .scale = [](void *, wl_output *, int32_t) {},
};

const zwlr_foreign_toplevel_handle_v1_listener toplevelListener = {
    .title = [](void *, zwlr_foreign_toplevel_handle_v1 *, const char *) {},
    .app_id = [](void *data, zwlr_foreign_toplevel_handle_v1 *,
                 const char *id) { static_cast<Self::Toplevel *>(data)->pendingAppId = QString::fromUtf8(id); },
    .output_enter = [](void *data, zwlr_foreign_toplevel_handle_v1 *,
                       wl_output *output) { static_cast<Self::Toplevel *>(data)->outputs.insert(output); },
    .output_leave = [](void *data, zwlr_foreign_toplevel_handle_v1 *,
                       wl_output *output) { static_cast<Self::Toplevel *>(data)->outputs.erase(output); },
    .state = [](void *data, zwlr_foreign_toplevel_handle_v1 *,
                wl_array *states) { static_cast<Self::Toplevel *>(data)->pendingStates = statesOf(states); },
    .done = [](void *data, zwlr_foreign_toplevel_handle_v1 *) {
        // Commits the pending app id and states together, so a query never sees an app id from one
        // update with states from another.
        auto *t = static_cast<Self::Toplevel *>(data);
        t->appId = t->pendingAppId;
        t->states = t->pendingStates;
    },
    .closed = [](void *data, zwlr_foreign_toplevel_handle_v1 *) { static_cast<Self::Toplevel *>(data)->closed = true; },
    .parent = [](void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) {},
};

} // namespace

ForeignToplevelWindowSystem::ForeignToplevelWindowSystem(QString ownAppId, qint64 ownPid, const QByteArray &socket)
    : ownAppId_(std::move(ownAppId)), ownPid_(ownPid), client_(std::make_unique<WaylandClient>(socket))
{
    // Without a connection nothing is bound; manager_ stays null and isAvailable is false.
    if (!client_->isConnected())
        return;
    for (const auto &g : client_->globals()) {
        if (g.interface != wl_output_interface.name)
            continue;
        auto o = std::make_unique<Output>();
        // Bound at version 2; the Output record is the listener's data, so it sits behind a
        // unique_ptr and its address stays fixed as outputs_ grows.
        o->output = static_cast<wl_output *>(client_->bind(g, &wl_output_interface, 2));
        wl_output_add_listener(o->output, &outputListener, o.get());
        outputs_.push_back(std::move(o));
    }
    manager_ = static_cast<zwlr_foreign_toplevel_manager_v1 *>(
        client_->bind(zwlr_foreign_toplevel_manager_v1_interface.name, &zwlr_foreign_toplevel_manager_v1_interface, 3));
    if (!manager_)
        return;
    // libwayland keeps a pointer to the listener, so it must outlive the manager proxy, which
    // static storage ensures.
    static const zwlr_foreign_toplevel_manager_v1_listener managerListener = {
        .toplevel = [](void *data, zwlr_foreign_toplevel_manager_v1 *, zwlr_foreign_toplevel_handle_v1 *handle) {
            auto *self = static_cast<Self *>(data);
            auto t = std::make_unique<Toplevel>();
            t->owner = self;
            t->handle = handle;
            // Each handle's data is its Toplevel record, owned by toplevels_.
            zwlr_foreign_toplevel_handle_v1_add_listener(handle, &toplevelListener, t.get());
            self->toplevels_.push_back(std::move(t));
        },
        .finished = [](void *data, zwlr_foreign_toplevel_manager_v1 *manager) {
            auto *self = static_cast<Self *>(data);
            // No events follow finished; nulling manager_ makes isAvailable false and every window
            // query empty.
            zwlr_foreign_toplevel_manager_v1_destroy(manager);
            self->manager_ = nullptr;
        },
    };
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &managerListener, this);
    // One roundtrip handles the compositor's answers to the binds, so the known outputs and
    // toplevels are in place when the constructor returns.
    client_->roundtrip();
}

ForeignToplevelWindowSystem::~ForeignToplevelWindowSystem()
{
    // Proxies are destroyed in the destructor body, while client_, destroyed after it, still holds
    // their connection.
    for (auto &t : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
    if (manager_)
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    for (auto &o : outputs_)
        wl_output_destroy(o->output);
}

bool ForeignToplevelWindowSystem::isAvailable() const
{
    return manager_ && client_->isConnected();
}

qint64 ForeignToplevelWindowSystem::ownerKey(const QString &appId) const
{
    // An empty ownAppId never matches, so no window is mistaken for ours.
    if (!ownAppId_.isEmpty() && appId == ownAppId_)
        return ownPid_;
    // Other apps get a key in [-2^31, -1], below any real pid: a masked hash of 0 gives -1 and
    // 0x7fffffff gives -2147483648. Equal app ids give equal keys, grouping an app's windows.
    return -qint64(qHash(appId) & 0x7fffffff) - 1;
}

std::optional<FrontmostApplication> ForeignToplevelWindowSystem::frontmostApplication()
{
    // Runs pending listener callbacks first so the records are current.
    client_->dispatch();
    // Closed windows are let go here, outside the compositor's callbacks.
    toplevels_.erase(std::remove_if(toplevels_.begin(), toplevels_.end(),
                                    [](const auto &t) {
                                        if (t->closed)
                                            zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
                                        return t->closed;
                                    }),
                     toplevels_.end());
    if (!isAvailable())
        return std::nullopt;
    // The first activated toplevel wins; isDesktop is always false here.
    for (const auto &t : toplevels_)
        if (t->states.count(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED))
            return FrontmostApplication{ownerKey(t->appId), false};
    return std::nullopt;
}

std::vector<WindowInfo> ForeignToplevelWindowSystem::onScreenWindows()
{
    client_->dispatch();
    std::vector<WindowInfo> out;
    if (!isAvailable())
        return out;
    for (const auto &t : toplevels_) {
        // Closed records may remain if frontmostApplication has not run since the closed event.
        if (t->closed || t->states.count(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED))
            continue;
        WindowInfo info;
        info.ownerPid = ownerKey(t->appId);
        // No stacking or layer is known, so every window is on layer 0.
        info.layer = 0;
        // Only full-screen windows get a size, that of an output they are on, transposed when
        // rotated; on several outputs the last in outputs_ wins, and with none the size stays
        // unset.
        if (t->states.count(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN)) {
            for (const auto &o : outputs_)
                if (t->outputs.count(o->output) && o->size.isValid())
                    info.size = o->rotated ? o->size.transposed() : o->size;
        }
        out.push_back(info);
    }
    return out;
}

std::optional<std::vector<QSizeF>> ForeignToplevelWindowSystem::screenSizes()
{
    // Works without the toplevel manager, since outputs are bound apart from it.
    client_->dispatch();
    std::vector<QSizeF> sizes;
    for (const auto &o : outputs_)
        if (o->size.isValid())
            sizes.push_back(o->rotated ? o->size.transposed() : o->size);
    return sizes;
}

} // namespace vorelo
