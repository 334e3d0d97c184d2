#include "updatebanner/UpdateBanner.hpp"

#include "platform/accessibility/Accessibility.hpp"

#include "platform/badge/LauncherBadge.hpp"
#include "platform/bundleinfo/BundleInfo.hpp"
#include "updatebanner/UpdateBannerHost.hpp"
#include "updatebanner/UpdateBannerTexts.hpp"
#include "updatebanner/UpdateBannerView.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>

namespace vorelo {

namespace {
const QString ourBadge = QStringLiteral("1");
}

UpdateBanner::UpdateBanner(Services services, QObject *parent) : QObject(parent), services_(services)
{
    if (!services_.badge)
        services_.badge = &applicationBadge();
    if (!services_.bundle)
        services_.bundle = &mainBundleInfo();
    // Which window is in front is learnt as windows become active, from the start.
    UpdateBannerHost::trackWindowOrder();
}

UpdateBanner::~UpdateBanner() = default;

UpdateBanner &UpdateBanner::shared()
{
    // Never destroyed: it lives as long as the process and its windows.
    static UpdateBanner *instance = new UpdateBanner(Services{&applicationBadge(), &mainBundleInfo()});
    return *instance;
}

void UpdateBanner::setOffer(const std::optional<Offer> &offer)
{
    if (offer == offer_)
        return;
    offer_ = offer;
    emit offerChanged();
}

UpdateBannerHost &UpdateBanner::host()
{
    if (!host_)
        host_ = std::make_unique<UpdateBannerHost>(*this);
    return *host_;
}

void UpdateBanner::show(const Offer &offer, Handler handler)
{
    setOffer(offer);
    handler_ = std::move(handler);
    setBadge();
    if (attachesToWindows()) {
        host().detach();
        host().startObserving();
        if (QWidget *window = host().pickWindow())
            host().attach(window);
    }
    if (usesDockBadge())
        announce(announcement(offer));
}

QString UpdateBanner::announcement(const Offer &offer)
{
    return bannerText("%@ %@ is available. The update bar is at the top of the window.", {offer.appName, offer.version});
}

void UpdateBanner::choose(UpdateBannerChoice choice)
{
    const Handler kept = std::move(handler_);
    const bool shown = offer_.has_value();
    QWidget *window = host().window();
    if (!window)
        window = host().pickWindow();
    lastFrame_ = window ? std::optional<QRectF>(QRectF(window->frameGeometry())) : std::nullopt;
    setOffer(std::nullopt);
    handler_ = nullptr;
    host().stop();
    // With nothing on offer, a badge of ours tells of an update waiting in the framework's window:
    // it stays until the framework ends that session.
    if (shown)
        clearBadge();
    if (kept)
        kept(choice);
}

void UpdateBanner::setBadge()
{
    if (!usesDockBadge())
        return;
    if (!UpdateBannerLogic::badgeLabel(badge().label(), ourBadge))
        return;
    badge().setLabel(ourBadge);
    badgeIsOurs_ = true;
}

void UpdateBanner::clearBadge()
{
    if (!usesDockBadge())
        return;
    if (UpdateBannerLogic::shouldClearBadge(badge().label(), ourBadge, badgeIsOurs_))
        badge().setLabel(std::nullopt);
    badgeIsOurs_ = false;
}

void UpdateBanner::announce(const QString &text)
{
    if (UpdateBannerView *view = host().view()) {
        view->announce(text);
        emit announced(view, text);
        return;
    }
    // No window may ever carry the bar (none is open, or none is large enough): the update waits
    // all the same, so it is told now, by the application itself.
    accessibility::announce(QCoreApplication::instance(), text);
    emit announced(QCoreApplication::instance(), text);
}

QString UpdateBanner::appName(const tamble::InfoDictionary &bundle)
{
    for (const char *key : {bundlekeys::displayName, bundlekeys::name})
        if (const auto name = tamble::infoString(bundle, key))
            return QString::fromStdString(*name);
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QString::fromLocal8Bit(program_invocation_short_name);
}

} // namespace vorelo
