#include "app/interface/MenuBarItem.hpp"

#include "app/interface/MenuBarIcon.hpp"
#include "platform/tray/TrayItem.hpp"

#include <QCursor>

namespace vorelo {

MenuBarItem::MenuBarItem(ReminderModel &model, std::unique_ptr<TrayItem> tray, QObject *parent)
    : QObject(parent), label_(model), tray_(std::move(tray))
{
    connect(&label_, &MenuBarLabel::changed, this, &MenuBarItem::apply);
    connect(tray_.get(), &TrayItem::activated, this, &MenuBarItem::clicked);
    apply(label_.current());
}

MenuBarItem::~MenuBarItem() = default;

void MenuBarItem::apply(const MenuBarLabel::Content &content)
{
    TrayFace face;
    face.icon = [content](const TrayIconRequest &request) { return MenuBarIcon::render(content, request); };
    face.label = content.text;
    face.toolTipTitle = content.accessibilityLabel;
    face.toolTipText = content.text;
    tray_->setFace(face);
    ++renders_;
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
