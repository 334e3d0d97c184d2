/*
 * Builds a status line widget from one snapshot, all in the constructor. The snapshot status picks
 * one of three layouts: a caption over a CountdownText, a "Break due" label, or an icon-and-text
 * row from addLabelRow. After construction only the countdown changes on its own; other snapshot
 * changes show only in a newly built NextLine. symbol_ is set only by addLabelRow, so it stays
 * empty in the counting case.
 */
#include "widget/NextLine.hpp"

#include "platform/formats/LocaleFormats.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/texts/Texts.hpp"
#include "widget/CountdownText.hpp"
#include "widget/SymbolIcon.hpp"
#include "widget/WidgetStyle.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorelo {

using Status = tamble::WidgetSnapshot::Status;
using namespace widgetstyle;

NextLine::NextLine(const tamble::WidgetSnapshot &snap, const Clock &clock, QWidget *parent) : QWidget(parent)
{
    // This column becomes the widget's layout; addLabelRow reaches it through layout() and casts
    // it back to QVBoxLayout.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    switch (snap.status) {
    case Status::counting:
        // Compared with the time the line is built; the provider's reload after the due time
        // rebuilds it.
        if (snap.nextBreak && *snap.nextBreak > clock.now()) {
            // The caption text is picked from the snapshot's label of the coming reminder.
            auto *caption = new QLabel(countdownCaption(snap.nextLabel), this);
            caption->setObjectName(QStringLiteral("countdownCaption"));
            caption->setFont(FontStyles::font(TextStyle::caption2));
            setForeground(caption, secondary(palette()));
            // The countdown reads the same clock as the check above, so it starts from a moment
            // still in the future.
            auto *countdown = new CountdownText(*snap.nextBreak, clock, this);
            countdown->setObjectName(QStringLiteral("countdown"));
            countdown->setFont(FontStyles::font(TextStyle::body, {FontWeight::semibold, FontDesign::rounded, true}));
            // It changes every second: drawn opaque on the card's own colour, its repaint ends
            // there instead of redrawing the translucent card behind it.
            QPalette opaque = countdown->palette();
            opaque.setColor(QPalette::Window, containerBackground(palette()));
            countdown->setPalette(opaque);
            countdown->setAutoFillBackground(true);
            column->addWidget(caption);
            // Aligned to the leading edge rather than stretched, because CountdownText fixes its
            // own size to its text.
            column->addWidget(countdown, 0, Qt::AlignLeading); // it is as wide as its text
        } else {
            // Reached when there is no next break, or when it is at or before now.
            auto *due = new QLabel(text("Break due"), this);
            due->setObjectName(QStringLiteral("breakDue"));
            due->setFont(FontStyles::font(TextStyle::callout, {FontWeight::semibold}));
            column->addWidget(due);
        }
        break;
    case Status::paused:
        // With an end time the pause shows it in the locale's short time format; without one it
        // reads plain "Paused".
        if (snap.pausedUntil)
            addLabelRow(text("Paused until %@", {LocaleFormats::current().shortTime(*snap.pausedUntil)}), QStringLiteral("pause.circle"));
        else
            addLabelRow(text("Paused"), QStringLiteral("pause.circle"));
        break;
    case Status::waiting:
        addLabelRow(text("Waiting for your meeting"), QStringLiteral("video"));
        break;
    case Status::off:
        addLabelRow(text("Reminders off"), QStringLiteral("chair"));
        break;
    case Status::idle:
        addLabelRow(text("Resting"), QStringLiteral("moon.zzz"));
        break;
    }
}

void NextLine::addLabelRow(const QString &title, const QString &symbol)
{
    // Kept for symbolName().
    symbol_ = symbol;
    const QColor colour = secondary(palette());
    const QFont captionFont = FontStyles::font(TextStyle::caption);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *icon = new SymbolIcon(symbol, colour, captionFont, this);
    icon->setObjectName(QStringLiteral("labelSymbol"));
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("labelTitle"));
    label->setFont(captionFont);
    setForeground(label, colour);
    row->addWidget(icon);
    row->addWidget(label);
    row->addStretch();
    // Relies on the QVBoxLayout installed by the constructor.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

QString NextLine::countdownCaption(const std::string &nextLabel)
{
    // Matches exact label strings from the snapshot. "Time to stand" gives "Time to stand in", and
    // any other label, empty included, gets the generic caption.
    if (nextLabel == "Time to sit")
        return text("Time to sit in");
    if (nextLabel == "Time to stand")
        return text("Time to stand in");
    return text("Next break in");
}

} // namespace vorelo
