#pragma once
#include <QString>
#include <optional>

namespace bramble {

// Whether the package may use the network at all. A sandboxed program (inside Flatpak) needs the
// network permission; any other program may.
class MoreAppsNetwork {
public:
    MoreAppsNetwork() = delete;

    struct Permissions {
        bool sandboxed = false;
        // Absent when the sandbox does not say.
        std::optional<bool> networkClient;
    };

    // Read once for the process.
    static bool isAllowed();
    static bool allows(bool sandboxed, bool networkClient);
    static bool allows(const Permissions &permissions);
    // From a sandbox description file such as /.flatpak-info: sandboxed when it exists, with the
    // network when its [Context] shares "network".
    static Permissions read(const QString &flatpakInfoPath);
};

} // namespace bramble
