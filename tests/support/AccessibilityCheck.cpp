/*
 * Checks a Qt widget window for accessibility problems and records accessibility events for tests.
 * accessibilityProblems walks the accessible tree for unnamed focusable elements and images, then
 * presses Tab through the window via tabOrder and checks that each stop is a named control.
 * tabStops returns the stops' names in that same order. AccessibilityEvents installs a
 * process-wide update handler that appends each event to the single instance held by recorder(); a
 * newer instance replaces an older one there, and the destructor removes the handler.
 * announcements and renames then filter the recorded events.
 */
#include "tests/support/AccessibilityCheck.hpp"

#include <QAccessibleInterface>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace vorelo::testing {

namespace {

// "QWidget in vorelo::BarChart in vorelo::LongChart, role a": where the element is.
QString describe(const QAccessibleInterface &element)
{
    QStringList where;
    // At most four objects are visited, so the description names the element and up to three of
    // its parents.
    for (const QObject *object = element.object(); object && where.size() < 4; object = object->parent()) {
        QString one = QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            one += u'#' + object->objectName();
        where << one;
    }
    if (where.isEmpty())
        where << QStringLiteral("(no object)");
    // The role is printed as a hexadecimal number, not as a name.
    return where.join(QStringLiteral(" in ")) + QStringLiteral(", role %1").arg(int(element.role()), 0, 16);
}

// What a keyboard user can operate, or move through and select (a text with its own caret).
bool isControl(const QAccessibleInterface &element)
{
    switch (element.role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::EditableText:
        return true;
    case QAccessible::StaticText:
        // A static text counts only when it exposes a text interface; textInterface is not a const
        // member, hence the cast.
        return const_cast<QAccessibleInterface &>(element).textInterface() != nullptr;
    default:
        return false;
    }
}

void walk(QAccessibleInterface *element, QStringList &problems, int depth)
{
    // Null or invalid children are skipped, and recursion stops below 64 levels.
    if (!element || !element->isValid() || depth > 64)
        return;
    const QAccessible::State state = element->state();
    if (state.invisible)
        return; // not shown, or hidden from assistive technologies with everything in it
    const bool named = !element->text(QAccessible::Name).trimmed().isEmpty();
    if (state.focusable && !named)
        problems << QStringLiteral("focusable without a name: ") + describe(*element);
    if (element->role() == QAccessible::Graphic && !named)
        problems << QStringLiteral("image without a name, not hidden: ") + describe(*element);
    // Children of an invisible element are never reached, because the return above ends the walk
    // for that whole subtree.
    for (int i = 0; i < element->childCount(); ++i)
        walk(element->child(i), problems, depth + 1);
}

// Where Tab takes the focus, in order, as the keyboard meets it: Qt's own navigation, which
// passes over what cannot take the focus and, in an exclusive group of buttons, every button
// but the checked one. The window is made the active one for it.
std::vector<QWidget *> tabOrder(QWidget &window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QWidget *start = QApplication::focusWidget();
    std::vector<QWidget *> stops;
    // At most 500 presses. The loop ends when focus is lost, leaves the window or comes back to a
    // widget already seen, which marks one full round.
    for (int i = 0; i < 500; ++i) {
        QWidget *from = QApplication::focusWidget();
        // Tab goes to the focused widget when it belongs to this window, and otherwise to the
        // window itself, so the first press enters its chain.
        QTest::keyClick(from && from->window() == &window ? from : &window, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now->window() != &window || std::find(stops.begin(), stops.end(), now) != stops.end())
            break;
        stops.push_back(now);
    }
    // In the order of the window's focus chain, whichever stop the round started from.
    std::vector<QWidget *> chain;
    for (QWidget *w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (std::find(stops.begin(), stops.end(), w) != stops.end())
            chain.push_back(w);
    // When a widget had the focus before the round, it gets it back, so the check leaves the
    // window's focus where it found it.
    if (start)
        start->setFocus(Qt::OtherFocusReason);
    return chain;
}

AccessibilityEvents *&recorder()
{
    // One slot for the whole process: the handler given to QAccessible is a plain function, so
    // record finds its target only through this pointer.
    static AccessibilityEvents *current = nullptr;
    return current;
}

void record(QAccessibleEvent *event)
{
    AccessibilityEvents *to = recorder();
    // Events that arrive while no recorder is set are dropped.
    if (!to)
        return;
    QAccessibleInterface *element = event->accessibleInterface();
    // Role, name and description are read at the moment of the event, not later; a missing
    // interface gives NoRole and empty texts.
    to->events.push_back({event->type(), event->object(), element ? element->role() : QAccessible::NoRole,
                          element ? element->text(QAccessible::Name) : QString(),
                          element ? element->text(QAccessible::Description) : QString()});
}

QPlatformAccessibility *platformAccessibility()
{
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

} // namespace

QStringList accessibilityProblems(QWidget &window)
{
    QStringList problems;
    walk(QAccessible::queryAccessibleInterface(&window), problems, 0);
    for (QWidget *stop : tabOrder(window)) {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(stop);
        // A stop without an accessible interface is reported with an empty description.
        if (!element || !isControl(*element))
            problems << QStringLiteral("Tab stop that is not a control: ") + (element ? describe(*element) : QString());
        else if (element->text(QAccessible::Name).trimmed().isEmpty())
            problems << QStringLiteral("Tab stop without a name: ") + describe(*element);
    }
    // Elements with the same class chain and role are described identically, so their repeated
    // messages collapse into one.
    problems.removeDuplicates();
    return problems;
}

QStringList tabStops(QWidget &window)
{
    QStringList names;
    for (QWidget *stop : tabOrder(window)) {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(stop);
        names << (element ? element->text(QAccessible::Name) : QString());
    }
    return names;
}

AccessibilityEvents::AccessibilityEvents()
{
    recorder() = this;
    QAccessible::installUpdateHandler(record);
    // Platform accessibility is switched on for the recorder's lifetime and switched off again in
    // the destructor.
    if (QPlatformAccessibility *accessibility = platformAccessibility())
        accessibility->setActive(true);
}

AccessibilityEvents::~AccessibilityEvents()
{
    if (QPlatformAccessibility *accessibility = platformAccessibility())
        accessibility->setActive(false);
    // The handler is removed before the slot is cleared, so record is no longer called once this
    // instance is gone.
    QAccessible::installUpdateHandler(nullptr);
    recorder() = nullptr;
}

QStringList AccessibilityEvents::announcements() const
{
    QStringList out;
    // An announcement is a show event of an element with the Notification role, and its name is
    // the announced text.
    for (const Event &e : events)
        if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
            out << e.name;
    return out;
}

QStringList AccessibilityEvents::renames() const
{
    QStringList out;
    for (const Event &e : events) {
        if (e.type != QAccessible::NameChanged)
            continue;
        // Each rename reads as "Class#objectName: new name", or starts with "(gone)" when the
        // event's object pointer is null.
        const QString who = e.object ? QString::fromLatin1(e.object->metaObject()->className()) + u'#' + e.object->objectName()
                                     : QStringLiteral("(gone)");
        out << who + QStringLiteral(": ") + e.name;
    }
    return out;
}

} // namespace vorelo::testing
