/*
 * Follows whether all screens are powered off under KWin through its org_kde_kwin_dpms Wayland
 * protocol. The constructor binds the dpms manager, asks a dpms object of each wl_output global,
 * and does a roundtrip for the first states. The listener keeps each output's announced values
 * pending until done, then commits them and queues update on the owner. update counts screens
 * asleep only when some output supports DPMS and none of those is on, and signals only a change.
 */
#include "platform/session/kwin/KWinDpmsMonitor.hpp"
#include "platform/wayland/WaylandClient.hpp"

#include <dpms-client-protocol.h>
#include <wayland-client.h>

namespace vorelo {

struct KWinDpmsMonitor::Output {
    KWinDpmsMonitor *owner = nullptr;
    wl_output *output = nullptr;
    org_kde_kwin_dpms *dpms = nullptr;
    // Supported and mode take effect only at done, so update never sees half of an announcement.
    bool supported = false, pendingSupported = false;
    uint32_t mode = ORG_KDE_KWIN_DPMS_MODE_ON, pendingMode = ORG_KDE_KWIN_DPMS_MODE_ON;
};

namespace {

using Output = KWinDpmsMonitor::Output;

const org_kde_kwin_dpms_listener listener = {
    .supported = [](void *data, org_kde_kwin_dpms *, uint32_t supported) { static_cast<Output *>(data)->pendingSupported = supported; },
    .mode = [](void *data, org_kde_kwin_dpms *, uint32_t mode) { static_cast<Output *>(data)->pendingMode = mode; },
    .done = [](void *data, org_kde_kwin_dpms *) {
        auto *o = static_cast<Output *>(data);
        o->supported = o->pendingSupported;
        o->mode = o->pendingMode;
        // Queued and by name, so update runs later from the Qt event loop and must stay invokable
        // through the meta-object.
        QMetaObject::invokeMethod(o->owner, "update", Qt::QueuedConnection);
    },
};

} // namespace

KWinDpmsMonitor::KWinDpmsMonitor(const QByteArray &socket, QObject *parent)
    : QObject(parent), client_(std::make_unique<WaylandClient>(socket))
{
    auto *manager = static_cast<org_kde_kwin_dpms_manager *>(
        client_->bind(org_kde_kwin_dpms_manager_interface.name, &org_kde_kwin_dpms_manager_interface, 1));
    // Without the manager no outputs are bound and isAvailable stays false.
    if (!manager)
        return;
    manager_ = manager;
    for (const auto &g : client_->globals()) {
        if (g.interface != wl_output_interface.name)
            continue;
        auto o = std::make_unique<Output>();
        o->owner = this;
        o->output = static_cast<wl_output *>(client_->bind(g, &wl_output_interface, 1));
        o->dpms = org_kde_kwin_dpms_manager_get(manager, o->output);
        org_kde_kwin_dpms_add_listener(o->dpms, &listener, o.get());
        outputs_.push_back(std::move(o));
    }
    client_->roundtrip();
}

KWinDpmsMonitor::~KWinDpmsMonitor()
{
    for (auto &o : outputs_) {
        org_kde_kwin_dpms_release(o->dpms);
        wl_output_destroy(o->output);
    }
    if (manager_)
        org_kde_kwin_dpms_manager_destroy(static_cast<org_kde_kwin_dpms_manager *>(manager_));
}

bool KWinDpmsMonitor::isAvailable() const
{
    return manager_ && client_->isConnected();
}

void KWinDpmsMonitor::update()
{
    bool any = false, allOff = true;
    for (const auto &o : outputs_) {
        if (!o->supported)
            continue;
        any = true;
        allOff = allOff && o->mode != ORG_KDE_KWIN_DPMS_MODE_ON;
    }
    // For example, two supporting outputs with one off and one on: not asleep; no supporting
    // output: not asleep.
    const bool asleep = any && allOff;
    if (asleep == asleep_)
        return;
    asleep_ = asleep;
    emit asleepChanged(asleep);
}

} // namespace vorelo
