#pragma once
#include "updates/UpdateItem.hpp"

#include <QUrl>
#include <functional>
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
    // Asks for the headers at url alone (HEAD), always from the network: the HTTP status of the
    // answer, or none when no answer came. Answered later, on the main thread.
    virtual void probe(const QUrl &url, int timeoutMs, std::function<void(std::optional<int> status)> answered) = 0;
    // What does the updater's network work was upgraded beside this program, which must restart
    // before a check can work.
    virtual bool needsRestart() const = 0;
};

} // namespace vorelo
