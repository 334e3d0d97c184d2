#pragma once
#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

class QWidget;

namespace vorelo::testing {

// What a screen reader finds wrong in a window as it is shown now, one line each: a focusable
// element without a name, an image without a name that is not hidden, a Tab stop that is not a
// control (or has no name). Walks the window's accessible tree as assistive technologies see it,
// and the window's Tab order as the keyboard meets it.
QStringList accessibilityProblems(QWidget &window);

// The Tab stops of a window in order: the name of each as assistive technologies read it.
QStringList tabStops(QWidget &window);

// Turns Qt's accessibility on, as a listening screen reader does, and records every event raised
// while it lives, with the element's name and description at that moment. One at a time.
class AccessibilityEvents {
public:
    AccessibilityEvents();
    ~AccessibilityEvents();
    AccessibilityEvents(const AccessibilityEvents &) = delete;
    AccessibilityEvents &operator=(const AccessibilityEvents &) = delete;

    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object; // null for elements without an object (announcements)
        QAccessible::Role role;
        QString name;
        QString description;
    };
    std::vector<Event> events;

    // The texts announced, in order: every notification shown.
    QStringList announcements() const;
    // The name changes, each "<object>: <name>", in order.
    QStringList renames() const;
};

} // namespace vorelo::testing

// Texts in test failures as text, one item a line.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << "{";
    for (const QString &item : list)
        *out << "\n  \"" << item.toStdString() << '"';
    *out << (list.isEmpty() ? "}" : "\n}");
}
