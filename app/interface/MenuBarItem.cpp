/*
 * Connects MenuBarLabel to the tray. Each time the label's content changes, or the launcher
 * badge's label does, apply gives the tray a new face whose icon is drawn on demand, for the size
 * the tray asks, with the badge over it.
 */
#include "app/interface/MenuBarItem.hpp"

#include "app/interface/MenuBarIcon.hpp"
#include "app/interface/TrayBadge.hpp"
#include "platform/badge/LauncherBadge.hpp"
#include "platform/texts/Texts.hpp"
#include "platform/tray/TrayItem.hpp"

#include <QCursor>

namespace vorelo {

MenuBarItem::MenuBarItem(ReminderModel &model, std::unique_ptr<TrayItem> tray, QObject *parent)
    : QObject(parent), label_(model), tray_(std::move(tray))
{
    connect(&label_, &MenuBarLabel::changed, this, &MenuBarItem::apply);
    connect(tray_.get(), &TrayItem::activated, this, &MenuBarItem::clicked);
    tray_->setMenu({{text("Open Vorelo"), [this] { emit openRequested(); }},
                    {text("Quit"), [this] { emit quitRequested(); }}});
    // Applied once here, since label_ emits changed only for later differences.
    apply(label_.current());
}

MenuBarItem::~MenuBarItem() = default;

void MenuBarItem::apply(const MenuBarLabel::Content &content)
{
    // With no badge set, a badge already destroyed (the QPointer is then null) or no label, the
    // badge text is empty.
    const QString badge = badge_ ? badge_->label().value_or(QString()) : QString();
    TrayFace face;
    // Content and badge are captured by value, so the tray can redraw at any size later without
    // reading this object.
    face.icon = [content, badge](const TrayIconRequest &request) {
        QImage icon = MenuBarIcon::render(content, request);
        drawTrayBadge(icon, badge);
        return icon;
    };
    face.label = content.text;
    face.toolTipTitle = content.accessibilityLabel;
    face.toolTipText = content.text;
    tray_->setFace(face);
    ++renders_;
}

void MenuBarItem::setBadge(LauncherBadge *badge)
{
    badge_ = badge;
    connect(badge, &LauncherBadge::labelChanged, this, [this] { apply(label_.current()); });
    apply(label_.current());
}

bool MenuBarItem::isShownInTray() const
{
    return tray_->isShown();
}

QRect MenuBarItem::anchor() const
{
    const QRect anchor = tray_->anchor();
    if (anchor.isValid() && !anchor.isEmpty())
        return anchor;
    return QRect(QCursor::pos() - QPoint(8, 8), QSize(16, 16));
}

} // namespace vorelo
