#pragma once
#include "updatebanner/framework/UpdateItem.hpp"

#include <QUrl>
#include <optional>

namespace vorelo {

// The calls the bar makes on the update framework's updater, so that tests can stand in for it.
class FrameworkUpdater {
public:
    virtual ~FrameworkUpdater() = default;
    // Starts the automatic checks; the reason when they cannot start.
    virtual std::optional<updates::UpdateError> start() = 0;
    // A check on the user's behalf.
    virtual void checkForUpdates() = 0;
    // The feed the updater checks; none when updates are off for this build.
    virtual std::optional<QUrl> feedURL() const = 0;
};

} // namespace vorelo
