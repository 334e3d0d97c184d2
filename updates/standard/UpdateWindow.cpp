#include "updates/standard/UpdateWindow.hpp"

#include "platform/accessibility/Accessibility.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/stacking/HiddenWindow.hpp"
#include "platform/texts/Texts.hpp"
#include "updates/FrameworkWindow.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vorelo::updates {

namespace {
constexpr int iconSize = 64;
constexpr int textWidth = 380;
} // namespace

UpdateWindow::UpdateWindow(const QString &objectName) : QDialog(nullptr)
{
    setObjectName(objectName);
    markFrameworkWindow(this);
    setWindowTitle(text("Software Update"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("icon"));
    accessibility::hideDecoration(icon_); // the heading beside it says what the window is about
    QIcon appIcon = QApplication::windowIcon();
    if (appIcon.isNull())
        appIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon_->setPixmap(appIcon.pixmap(iconSize, iconSize));
    icon_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon_->setFixedWidth(iconSize + 8);

    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("heading"));
    heading_->setFont(FontStyles::font(TextStyle::headline));
    heading_->setWordWrap(true);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    message_->setMinimumWidth(textWidth);
    heading_->setMinimumWidth(textWidth);
    heading_->setTextFormat(Qt::PlainText);

    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);

    auto *column = new QVBoxLayout;
    column->addWidget(heading_);
    column->addWidget(message_);
    column->addLayout(content_, 1);
    // Takes the room content leaves, so the texts stay together at the top.
    column->addStretch(0);
    column->addSpacing(6);
    column->addLayout(buttons_);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 18, 20, 16);
    row->setSpacing(14);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addLayout(column, 1);
}

namespace {
// A wrapped label keeps the height of its text at the narrowest width it can get, which the
// window's own size does not always allow for.
void fitHeight(QLabel *label)
{
    label->setMinimumHeight(label->heightForWidth(textWidth));
}
} // namespace

void UpdateWindow::showInformationIcon()
{
    // The desktop theme's information sign (dialog-information), as its own message boxes show.
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize, iconSize));
}

void UpdateWindow::setHeading(const QString &heading)
{
    heading_->setText(heading);
    fitHeight(heading_);
}

void UpdateWindow::setMessage(const QString &message)
{
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    fitHeight(message_);
}

QPushButton *UpdateWindow::addButton(const QString &objectName, const QString &title, std::function<void()> onClick,
                                     bool isDefault, bool hides)
{
    auto *button = new QPushButton(title, this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    connect(button, &QPushButton::clicked, this, [this, hides, onClick = std::move(onClick)] {
        if (hides)
            closeQuietly();
        if (onClick)
            onClick();
    });
    buttons_->addWidget(button);
    // A window on show gets new buttons for its next step; those need showing themselves.
    button->show();
    return button;
}

void UpdateWindow::clearButtons()
{
    for (QPushButton *button : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        // Out of the window at once, so nothing finds it before it is deleted.
        buttons_->removeWidget(button);
        button->hide();
        button->setParent(nullptr);
        button->deleteLater();
    }
}

void UpdateWindow::closeQuietly()
{
    hide();
}

void UpdateWindow::present()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void UpdateWindow::fitToContents(QSize atLeast)
{
    // The layout's cached heights still count widgets just hidden until it is recalculated.
    layout()->invalidate();
    layout()->activate();
    // One size, not a range: tiling desktops float a window of fixed size as the dialog it is
    // instead of stretching it over the screen.
    setFixedSize(sizeHint().expandedTo(atLeast));
}

void UpdateWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    releaseWhenHidden(*this, *event, [this] { destroy(); });
}

void UpdateWindow::reject()
{
    hide();
    if (onClose)
        onClose();
}

} // namespace vorelo::updates
