#pragma once
#include "platform/windows/WindowSystem.hpp"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <set>

struct wl_output;
struct wl_array;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace vorelo {

class WaylandClient;

// The windows of a wlroots compositor (sway and others) through wlr-foreign-toplevel-management, on
// a Wayland connection of our own. The protocol tells each window's application id, whether it is
// active, minimized or full screen, and its outputs, but neither process ids nor sizes: applications
// are told apart by their id (ours is given), and a full-screen window is as large as its output.
class ForeignToplevelWindowSystem final : public WindowSystem {
public:
    // socket: as WAYLAND_DISPLAY, empty for the environment's.
    ForeignToplevelWindowSystem(QString ownAppId, qint64 ownPid, const QByteArray &socket = {});
    ~ForeignToplevelWindowSystem() override;

    bool isAvailable() const;
    std::optional<FrontmostApplication> frontmostApplication() override;
    std::vector<WindowInfo> onScreenWindows() override;
    std::optional<std::vector<QSizeF>> screenSizes() override;

    struct Output;
    struct Toplevel;

private:
    qint64 ownerKey(const QString &appId) const;

    QString ownAppId_;
    qint64 ownPid_;
    std::unique_ptr<WaylandClient> client_;
    zwlr_foreign_toplevel_manager_v1 *manager_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<std::unique_ptr<Toplevel>> toplevels_;
};

} // namespace vorelo
