#include "platform/session/dpms/DpmsMonitor.hpp"

#include <cstdlib>
#include <xcb/dpms.h>
#include <xcb/xcb.h>

namespace vorelo {

DpmsMonitor::DpmsMonitor(const QByteArray &displayName, int pollMs, QObject *parent) : QObject(parent)
{
    connection_ = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    if (xcb_connection_has_error(connection_))
        return;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(connection_, &xcb_dpms_id);
    if (!ext || !ext->present)
        return;
    read_ = [this] { return readXcb(); };
    startPolling(pollMs);
}

DpmsMonitor::DpmsMonitor(std::function<std::optional<bool>()> readAsleep, int pollMs, QObject *parent)
    : QObject(parent), read_(std::move(readAsleep))
{
    startPolling(pollMs);
}

void DpmsMonitor::startPolling(int pollMs)
{
    available_ = true;
    asleep_ = read_().value_or(false);
    connect(&timer_, &QTimer::timeout, this, &DpmsMonitor::poll);
    timer_.start(pollMs);
}

DpmsMonitor::~DpmsMonitor()
{
    if (connection_)
        xcb_disconnect(connection_);
}

std::optional<bool> DpmsMonitor::readXcb()
{
    xcb_generic_error_t *error = nullptr;
    auto *reply = xcb_dpms_info_reply(connection_, xcb_dpms_info(connection_), &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    // With DPMS disabled the level is meaningless: the screens stay on.
    const bool asleep = reply->state && reply->power_level != XCB_DPMS_DPMS_MODE_ON;
    std::free(reply);
    return asleep;
}

void DpmsMonitor::poll()
{
    if (!available_)
        return;
    const auto asleep = read_();
    if (!asleep || *asleep == asleep_)
        return;
    asleep_ = *asleep;
    emit asleepChanged(asleep_);
}

} // namespace vorelo
