#pragma once
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <functional>

class QAbstractButton;

class QLabel;
class QPushButton;
class QWidget;

namespace vorelo {
class AdaptiveColor;
}

namespace vorelo::style {

// The text styles the break and onboarding views use.
enum class TextStyle { largeTitleBold, title2Bold, title3, headline, body, callout, caption, caption2 };
// Primary text, or the dimmer secondary text of explanations.
enum class Tone { primary, secondary };

QFont font(TextStyle textStyle);
// Sets the label's font and text colour.
void apply(QLabel *label, TextStyle textStyle, Tone tone);
// A rounded, semibold face with digits of equal width, for countdown numbers.
QFont roundedDigits(int pointSize);

// A colour worked out from the palette a widget inherits (its parent's, or the application's).
using ColorRule = std::function<QColor(const QPalette &inherited)>;
// The text colour at the strength of secondary text.
QColor secondary(const QPalette &palette);

// Runs refresh now and again whenever the widget's palette changes (the desktop switching between
// light and dark), so that colours taken from the palette never stay those of the old theme.
void followPalette(QWidget *widget, std::function<void()> refresh);
// Draws the widget's text in the colour the rule gives, in every colour group, following the theme.
void setTextColor(QWidget *widget, ColorRule rule);
void setTextColor(QWidget *widget, const AdaptiveColor &color);
// Shows the named symbol at size × size in the colour the rule gives, following the theme.
void setSymbol(QLabel *label, const QString &name, int size, ColorRule rule);
// Draws a window in the colours of the active window while it is not active, following the theme:
// for windows the user must read that do not take the focus (the dimmed colours of a window in
// the background can be grey on grey).
void drawAsActive(QWidget *window);
// The palette a widget inherits, before anything set on the widget itself.
QPalette inheritedPalette(const QWidget *widget);
// Shows a segment of a segmented switch as chosen or not: the chosen one is filled with the accent
// colour and its own text colour, since a pressed-in look alone is grey on grey in dark themes.
void markChosen(QAbstractButton *segment, bool chosen);

// The named symbol drawn at size × size in color.
QPixmap symbolPixmap(const QString &name, int size, const QColor &color);

// A push button of the large control size.
QPushButton *largeButton(const QString &title, QWidget *parent);
// A borderless button drawn as a link, as wide as its title.
QPushButton *linkButton(const QString &title, QWidget *parent);

// The − and + of a stepper, named for assistive technologies ("Decrease", "Increase") and each
// described by the stepper's label ("Daily goal: 8 breaks"): a press that changes the label is
// read out on the button that has the focus. Call again whenever the label changes.
void nameStepButtons(QWidget *decrease, QWidget *increase, const QString &label);

} // namespace vorelo::style
