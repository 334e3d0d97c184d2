/*
 * Builds the About window from the bundle's display name, its short version and the application
 * icon, laid out in one centred column above a Close button. The name and version texts are
 * static, so they can be produced without a dialog. The window deletes itself once closed and
 * keeps one fixed size.
 */
#include "app/interface/AboutDialog.hpp"

#include "app/style/ViewStyle.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/texts/Texts.hpp"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace vorelo {

QIcon applicationIcon()
{
    // The theme icon named by the application id, or the built-in SVG resource when the theme
    // lacks it.
    return QIcon::fromTheme(QStringLiteral(VORELO_APP_ID), QIcon(QStringLiteral(":/vorelo/icons/vorelo.svg")));
}

QString AboutDialog::nameText()
{
    return bundleDisplayName(mainBundleInfo());
}

QString AboutDialog::versionText()
{
    // The short version from the bundle info replaces the %@ placeholder of the translated text.
    return text("Version %@", {bundleString(mainBundleInfo(), bundlekeys::shortVersion)});
}

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(text("About Vorelo"));
    // Closed dialogs free themselves, so a caller must not keep using the pointer after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(32, 24, 32, 16);

    auto *icon = new QLabel(this);
    accessibility::hideDecoration(icon); // the name under it says whose icon it is
    icon->setPixmap(applicationIcon().pixmap(96, 96));
    icon->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(nameText(), this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(style::font(style::TextStyle::title2Bold));
    name->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(versionText(), this);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    style::apply(version, style::TextStyle::caption, style::Tone::secondary);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button emits rejected, which closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    layout->addWidget(icon);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(buttons);
    // A dialog of one size: tiling desktops float it instead of stretching it over the screen.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace vorelo
