#pragma once
#include "kit/InfoDictionary.hpp"
#include "updates/UserDriver.hpp"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace vorelo::updates {

struct UpdaterEnvironment;

// Optional hooks of the program that owns an updater. Every member has a harmless default.
class SoftwareUpdaterDelegate {
public:
    virtual ~SoftwareUpdaterDelegate() = default;
    // Called before the program quits to relaunch into an installed update.
    virtual void updaterWillRelaunchApplication() {}
};

// The updater: checks the feed on its own schedule and when asked, and drives download, signature
// check, installation and relaunch through its user driver. The driver and delegate must outlive it.
class SoftwareUpdater : public QObject {
    Q_OBJECT
public:
    SoftwareUpdater(const tamble::InfoDictionary &hostBundle, const tamble::InfoDictionary &applicationBundle,
                    UserDriver &userDriver, SoftwareUpdaterDelegate *delegate = nullptr,
                    QObject *parent = nullptr);
    // The same with surroundings of the caller's choosing (tests).
    SoftwareUpdater(UpdaterEnvironment environment, const tamble::InfoDictionary &hostBundle,
                    const tamble::InfoDictionary &applicationBundle, UserDriver &userDriver,
                    SoftwareUpdaterDelegate *delegate = nullptr, QObject *parent = nullptr);
    ~SoftwareUpdater() override;

    // Starts the schedule of automatic checks. Returns the reason when it cannot start.
    std::optional<UpdateError> start();
    // A check on the user's behalf; a found update is always offered.
    void checkForUpdates();
    // The feed this build checks; none when updates are off for this build.
    std::optional<QUrl> feedURL() const;
    // The helper that does the updater's network, signature and archive work was upgraded beside
    // this program (a package upgrade, say): no check works until the program restarts.
    bool needsRestart() const;
    // What a check the user asked for says then.
    static QString restartText(const QString &appName);
    // Asks for the headers at url alone (HEAD), always from the network, trusting what the feed's
    // checks trust: the HTTP status of the answer, or none when no answer came. Answered later; a new
    // probe replaces one under way, which is then never answered.
    void probe(const QUrl &url, int timeoutMs, std::function<void(std::optional<int> status)> answered);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vorelo::updates
