/*
 * Keeps one top-level window around a MoreAppsListView, made on the first MoreAppsView::show() and
 * reached afterwards through window(). The pointer lives in a function-local static; close only
 * hides the window, and hideEvent hands the native window's release to releaseWhenHidden. config()
 * builds this application's catalogue settings once, from the bundle identifier and whether
 * network use is allowed.
 */
#include "bramble/window/MoreAppsView.hpp"

#include "bramble/MoreAppsListView.hpp"
#include "bramble/MoreAppsNetwork.hpp"
#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/stacking/HiddenWindow.hpp"
#include "platform/texts/Texts.hpp"

#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace bramble {

namespace {

MoreAppsView *&theWindow()
{
    // Set only by show() and never reset, so it stays null until the first show.
    static MoreAppsView *window = nullptr;
    return window;
}

} // namespace

const MoreAppsConfig &MoreAppsView::config()
{
    // Built on first call; an empty bundle identifier becomes nullopt.
    static const MoreAppsConfig config = [] {
        const QString identifier = vorelo::bundleString(vorelo::mainBundleInfo(), vorelo::bundlekeys::identifier);
        return MoreAppsConfig(QStringLiteral("vorelo"), QStringLiteral("vorelo"), true,
                              identifier.isEmpty() ? std::nullopt : std::optional<QString>(identifier),
                              MoreAppsNetwork::isAllowed());
    }();
    return config;
}

MoreAppsView::MoreAppsView()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      list_(new MoreAppsListView(config(), this))
{
    setObjectName(QStringLiteral("MoreAppsView"));
    setWindowTitle(vorelo::text("More Mac Apps"));
    // Without deletion on close, closing only hides, and the list keeps its state for the next
    // show.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(width, height);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    // Centred only once, here; later shows keep wherever the window was.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MoreAppsView &MoreAppsView::show()
{
    MoreAppsView *&window = theWindow();
    // Kept until the process ends, like the application itself.
    if (!window)
        window = new MoreAppsView;
    // Qualified, so this calls QWidget's show and not the static one.
    window->QWidget::show();
    window->raise();
    window->activateWindow();
    return *window;
}

void MoreAppsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // destroy() drops the native window and its backing store but keeps the widget and its
    // children.
    vorelo::releaseWhenHidden(*this, *event, [this] { destroy(); });
}

MoreAppsView *MoreAppsView::window()
{
    return theWindow();
}

} // namespace bramble
