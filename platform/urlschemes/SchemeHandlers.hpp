#pragma once
#include <QString>
#include <functional>

class QObject;

namespace vorelo {

// Called once with whether an application of the desktop takes links of the scheme.
using SchemeHandlerAnswer = std::function<void(bool)>;

// Asks the desktop, without blocking, whether it would open links of the scheme ("appstream") in
// one of its applications. It asks whoever will open the link: Qt opens links through the desktop
// portal inside a Flatpak or Snap sandbox (whose own files say nothing of the host's applications)
// and through xdg-open elsewhere, so the portal answers there and xdg-mime, xdg-open's own lookup,
// here. The answer comes later on context's thread, and never once context is gone.
void askSchemeHandler(const QString &scheme, QObject *context, SchemeHandlerAnswer answer);

} // namespace vorelo
