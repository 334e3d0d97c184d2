/*
 * Lets the user change the stored Focus filter choice with one checkbox and a summary line. Each
 * click saves the choice to the suite and then reloads it, and refresh also runs when the suite
 * reports a change made elsewhere, for example by the command line, so the dialog always shows
 * what is stored. The default constructor opens the shared store; the other accepts any Defaults.
 */
#include "app/interface/FocusFilterDialog.hpp"

#include "app/intents/FocusFilterStore.hpp"
#include "app/style/ViewStyle.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/texts/Texts.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorelo {

FocusFilterDialog::FocusFilterDialog(QWidget *parent) : FocusFilterDialog(focusfilterstore::openSuite(), parent) {}

// The dialog owns the suite, which keeps it alive as long as the connection to its
// changedExternally signal.
FocusFilterDialog::FocusFilterDialog(std::unique_ptr<Defaults> suite, QWidget *parent)
    : QDialog(parent), suite_(std::move(suite))
{
    setObjectName(QStringLiteral("FocusFilterDialog"));
    setWindowTitle(text("Do Not Disturb filter"));
    auto *column = new QVBoxLayout(this);
    constexpr int side = 20;
    column->setContentsMargins(side, 20, side, 16);
    column->setSpacing(10);

    auto *title = new QLabel(TambleFocusFilter::title(), this);
    style::apply(title, style::TextStyle::headline, style::Tone::primary);
    column->addWidget(title);
    auto *description = new QLabel(TambleFocusFilter::description(), this);
    description->setWordWrap(true);
    // The text wraps within this width, which sets the dialog's.
    description->setMinimumWidth(340 - 2 * side);
    style::apply(description, style::TextStyle::callout, style::Tone::secondary);
    column->addWidget(description);

    pauseReminders_ = new QCheckBox(TambleFocusFilter::pauseRemindersTitle(), this);
    pauseReminders_->setObjectName(QStringLiteral("pauseReminders"));
    column->addWidget(pauseReminders_);
    // Connected to clicked, which fires only on user clicks, so setChecked inside refresh does not
    // save again.
    connect(pauseReminders_, &QCheckBox::clicked, this, [this](bool on) {
        focusfilterstore::save(*suite_, TambleFocusFilter{on});
        // Reloads after saving so the checkbox and summary show the value the store now holds.
        refresh();
    });
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    style::apply(summary_, style::TextStyle::caption, style::Tone::secondary);
    column->addWidget(summary_);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *done = new QPushButton(text("Done"), this);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(done);
    column->addStretch(1);
    column->addLayout(buttons);
    // A dialog of one size: tiling desktops float it instead of stretching it over the screen.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Changes from outside the dialog are shown as they arrive.
    connect(suite_.get(), &Defaults::changedExternally, this, &FocusFilterDialog::refresh);
    refresh();
}

FocusFilterDialog::~FocusFilterDialog() = default;

QString FocusFilterDialog::summary() const
{
    // The summary text set by the last refresh: the display text of the stored choice.
    return summary_->text();
}

void FocusFilterDialog::refresh()
{
    // The checkbox and summary are both set from this one loaded value, so they always agree.
    const TambleFocusFilter filter = focusfilterstore::load(*suite_);
    pauseReminders_->setChecked(filter.pauseReminders);
    summary_->setText(filter.displayRepresentation());
}

} // namespace vorelo
