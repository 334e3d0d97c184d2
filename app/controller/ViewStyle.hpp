#pragma once
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace vorelo::style {

// The text styles the break and onboarding views use.
enum class TextStyle { largeTitleBold, title2Bold, title3, headline, body, callout, caption, caption2 };
// Primary text, or the dimmer secondary text of explanations.
enum class Tone { primary, secondary };

QFont font(TextStyle textStyle);
// Sets the label's font and text colour.
void apply(QLabel *label, TextStyle textStyle, Tone tone);
void setTextColor(QWidget *widget, const QColor &color);
// A rounded, semibold face with digits of equal width, for countdown numbers.
QFont roundedDigits(int pointSize);

// The named symbol drawn at size × size in color.
QPixmap symbolPixmap(const QString &name, int size, const QColor &color);

// A push button of the large control size.
QPushButton *largeButton(const QString &title, QWidget *parent);
// A borderless button drawn as a link.
QPushButton *linkButton(const QString &title, QWidget *parent);

} // namespace vorelo::style
