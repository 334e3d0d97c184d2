#pragma once
#include <QAccessible>
#include <QString>
#include <QStringList>

class QLabel;
class QObject;
class QWidget;

// What assistive technologies (screen readers, through AT-SPI on Linux) are told about the
// application's widgets, beyond what Qt's own accessibility gives them.
namespace vorelo::accessibility {

// Says text at once, wherever the focus is: a window that appeared, the next step of a break. The
// source raises an alert, and a notification with the text shows beside the application: AT-SPI
// passes alerts over, while screen readers speak a notification as it shows. Each announcement is
// said once; nothing is done while no assistive technology listens.
void announce(QObject *source, const QString &text);

// Short texts read as one announcement: each ends as a sentence before the next begins.
QString sentences(const QStringList &parts);

// Gives the name or description only when it differs from the one the widget has: every change is
// told to assistive technologies, and one that changes nothing is noise they read out again.
void setName(QWidget *widget, const QString &name);
void setDescription(QWidget *widget, const QString &description);

// A picture that only decorates the text beside it (a symbol before a label, a progress mark):
// assistive technologies pass over it. Call before the widget is shown.
void hideDecoration(QWidget *widget);
// Whether assistive technologies are told to pass over this element.
bool isHidden(const QAccessibleInterface &element);

// A caption whose text holds one link (the Settings caption that ends in the Do Not Disturb
// filter): read as that link, named by the link's own words with the caption as its description,
// and pressed like one. The label keeps its text, its link and its keyboard handling.
void presentAsLink(QLabel *caption, const QString &linkText, const QString &href);

// Makes Qt build the widget's element anew when it is next asked for. Qt builds an element at the
// first accessibility event a widget raises (a new text, a new name), which can come before the
// widget is marked for an element of its own kind, or before its own constructor runs.
void renewElement(QWidget *widget);

// Has Qt build an Element (constructed from the widget) for every widget of class Widget, its own
// kind of element, from the first one on; and drops the element Qt built for this one so far.
// Call in Widget's constructor.
template <typename Widget, typename Element> void useElement(Widget *widget)
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *of = dynamic_cast<Widget *>(object);
            return of ? new Element(of) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
    renewElement(widget);
}

} // namespace vorelo::accessibility
