#include "platform/idle/x11/XcbIdleTime.hpp"

#include <cstdlib>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

namespace vorelo {

XcbIdleTime::XcbIdleTime(const QByteArray &displayName)
{
    int screenNumber = 0;
    connection_ = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(connection_, &xcb_screensaver_id);
    if (!ext || !ext->present)
        return;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return;
    root_ = it.data->root;
    available_ = true;
}

XcbIdleTime::~XcbIdleTime()
{
    if (connection_)
        xcb_disconnect(connection_);
}

double XcbIdleTime::secondsSinceLastInput()
{
    if (!available_)
        return 0;
    auto cookie = xcb_screensaver_query_info(connection_, root_);
    xcb_generic_error_t *error = nullptr;
    xcb_screensaver_query_info_reply_t *reply = xcb_screensaver_query_info_reply(connection_, cookie, &error);
    std::free(error);
    if (!reply)
        return 0;
    const double seconds = reply->ms_since_user_input / 1000.0;
    std::free(reply);
    return seconds;
}

} // namespace vorelo
