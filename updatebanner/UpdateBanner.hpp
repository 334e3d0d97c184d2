#pragma once
#include "kit/InfoDictionary.hpp"
#include "updatebanner/UpdateBannerLogic.hpp"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace vorelo {

class LauncherBadge;
class UpdateBannerHost;
class UpdateBannerView;

// The update bar's model: the update on offer and who hears the user's decision. It owns the host
// that puts the bar into a window, sets and clears the launcher badge and announces a new offer.
class UpdateBanner : public QObject {
    Q_OBJECT
public:
    struct Offer {
        QString appName;
        QString version;        // the update's display version
        QString currentVersion; // the running application's version
        QString notes;          // plain text; may be empty
        std::optional<QUrl> notesURL;
        UpdateBannerStage stage = UpdateBannerStage::notDownloaded;

        bool hasNotes() const { return !notes.isEmpty() || notesURL.has_value(); }
        std::vector<UpdateBannerAction> actions() const { return UpdateBannerLogic::actions(stage, hasNotes()); }
        bool operator==(const Offer &) const = default;
    };
    using Handler = std::function<void(UpdateBannerChoice)>;

    struct Services {
        LauncherBadge *badge = nullptr;              // the application's launcher badge
        const tamble::InfoDictionary *bundle = nullptr; // the application's information dictionary
    };

    explicit UpdateBanner(Services services, QObject *parent = nullptr);
    ~UpdateBanner() override;

    // The process's bar, with the application's badge and information dictionary.
    static UpdateBanner &shared();

    const std::optional<Offer> &offer() const { return offer_; }
    // Observers hear only a change.
    void setOffer(const std::optional<Offer> &offer);
    const Handler &handler() const { return handler_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // Inputs that nothing in the program changes.
    bool isEnabled() const { return true; }
    bool attachesToWindows() const { return true; }
    bool usesDockBadge() const { return true; }

    UpdateBannerHost &host();
    std::optional<QRectF> lastFrame() const { return lastFrame_; }
    bool badgeIsOurs() const { return badgeIsOurs_; }
    LauncherBadge &badge() const { return *services_.badge; }

    // Shows the offer; the handler hears the decision once. A previous handler is dropped unheard.
    void show(const Offer &offer, Handler handler);
    // The user's decision: the bar goes, then the handler hears it.
    void choose(UpdateBannerChoice choice);

    void setBadge();
    void clearBadge();
    // Hands the text to assistive technologies at once: an alert on the bar, or on the application
    // while no window carries the bar (the bar, once attached, carries the text as its description).
    void announce(const QString &text);
    // What show() announces for the offer.
    static QString announcement(const Offer &offer);

    // The application's name as texts show it: display name, else bundle name, else the program's name.
    static QString appName(const tamble::InfoDictionary &bundle);

signals:
    void offerChanged();
    // An alert was raised for assistive technologies on target: the bar, or the application.
    void announced(QObject *target, const QString &text);

private:
    Services services_;
    std::optional<Offer> offer_;
    Handler handler_;
    std::unique_ptr<UpdateBannerHost> host_;
    std::optional<QRectF> lastFrame_;
    bool badgeIsOurs_ = false;
};

} // namespace vorelo
