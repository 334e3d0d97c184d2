/*
 * Gives chosen widgets accessibility elements of their own kind, announces texts, joins short
 * texts into sentences, and sets names and descriptions only when they change. hideDecoration and
 * presentAsLink mark a widget with a dynamic property, install the factory once, and drop Qt's
 * cached element. The next query then goes through elementFor, which reads those properties each
 * time it builds an element. announce builds a fresh Notification element on every call and keeps
 * only the most recent one registered.
 */
#include "platform/accessibility/Accessibility.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QWidget>

namespace vorelo::accessibility {

namespace {

// Widgets marked for an element of their own kind below.
constexpr const char *decorationKey = "vorelo.accessibility.decoration";
// linkTextKey holds the link's own words, used as the element's Name; linkHrefKey holds the target
// passed to linkActivated when the element is pressed.
constexpr const char *linkTextKey = "vorelo.accessibility.linkText";
constexpr const char *linkHrefKey = "vorelo.accessibility.linkHref";

// A decoration: an image that says nothing, invisible to assistive technologies.
class DecorationElement final : public QAccessibleWidget {
public:
    explicit DecorationElement(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
    // Every kind of text is empty, so there is nothing to read.
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Marked invisible and not focusable, so readers neither read the widget nor move to it;
        // isHidden reads this flag.
        s.invisible = true;
        s.focusable = false;
        return s;
    }
    // With no children, nothing inside the widget is reached through this element.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QStringList actionNames() const override { return {}; }
};

// A caption read as the one link it holds.
class LinkElement final : public QAccessibleWidget {
public:
    explicit LinkElement(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        // The Name is the link text stored by presentAsLink; the Description is the whole caption
        // as plain text.
        case QAccessible::Name: return widget()->property(linkTextKey).toString();
        case QAccessible::Description: return plainCaption();
        default: return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // Press is handled here; set-focus, and any other action, goes to the base class in doAction.
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString &action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // The cast relies on elementFor building a LinkElement only for a QLabel.
        auto *caption = static_cast<QLabel *>(widget());
        // A disabled caption ignores the press; otherwise, emitting linkActivated with the stored
        // href reaches the same slots that a click on the link would.
        if (caption->isEnabled())
            emit caption->linkActivated(caption->property(linkHrefKey).toString());
    }

private:
    QString plainCaption() const
    {
        const auto *caption = static_cast<const QLabel *>(widget());
        // Rich-text markup is stripped: "…it: <a href=\"focus-filter\">Do Not Disturb filter</a>."
        // reads as "…it: Do Not Disturb filter.".
        return caption->textFormat() == Qt::PlainText ? caption->text()
                                                      : QTextDocumentFragment::fromHtml(caption->text()).toPlainText();
    }
};

// Returning nullptr leaves the object to other factories or to Qt's own element. The decoration
// check comes first, so a label marked both ways becomes a decoration.
QAccessibleInterface *elementFor(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(decorationKey).toBool())
        return new DecorationElement(widget);
    // A link element is built only for a QLabel on which the link-text property has been set at
    // all (isValid), even if it is set to an empty text.
    if (qobject_cast<QLabel *>(widget) && widget->property(linkTextKey).isValid())
        return new LinkElement(widget);
    return nullptr;
}

// Consulted before Qt's own elements, for every class of a widget from the most derived one up.
void installElements()
{
    // A function-local static is initialised only once, so the factory is installed once no matter
    // how many widgets are marked.
    static const bool installed = [] {
        QAccessible::installFactory(elementFor);
        return true;
    }();
    Q_UNUSED(installed);
}

// What an announcement shows: a notification with the text and nothing in it.
class Announcement final : public QAccessibleInterface {
public:
    explicit Announcement(QString text) : text_(std::move(text)) {}

    // The element is always valid and has no object or window of its own: it exists only to carry
    // the text.
    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return nullptr; }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // It belongs to the application, not to the window that raised it: that one may close at once.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // Only the Name carries the text.
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    // Writes are ignored: the text is fixed when the element is constructed.
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QString text_;
};

} // namespace

void announce(QObject *source, const QString &text)
{
    // With an empty text or no assistive technology active, nothing is raised and nothing is
    // registered.
    if (text.isEmpty() || !QAccessible::isActive())
        return;
    if (source) {
        QAccessibleEvent alert(source, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    // A new element each time, so that no reader keeps an older text for it; the last one stays
    // until the next, for readers that ask for its text after the event.
    static QAccessible::Id last = 0;
    static const QAccessibleInterface *lastElement = nullptr;
    // The previous element is deleted only if its id still maps to the element stored here. If Qt
    // has already dropped it and the id now names another element, that other element is left
    // alone.
    if (last && QAccessible::accessibleInterface(last) == lastElement)
        QAccessible::deleteAccessibleInterface(last);
    auto *notification = new Announcement(text);
    // Registering gives Qt ownership of the notification; it is freed later through
    // deleteAccessibleInterface.
    last = QAccessible::registerAccessibleInterface(notification);
    lastElement = notification;
    QAccessibleEvent shown(notification, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// Each part is trimmed and empty parts are skipped. Before each later part, a period is added
// unless the text so far ends in . ! ? : or …, and then a space. For example, {"Ready?", " Go "}
// gives "Ready? Go". The last part never gets a period added.
QString sentences(const QStringList &parts)
{
    QString out;
    for (const QString &part : parts) {
        const QString piece = part.trimmed();
        if (piece.isEmpty())
            continue;
        if (!out.isEmpty()) {
            static const QString closing = QStringLiteral(".!?:…");
            if (!closing.contains(out.back()))
                out += u'.';
            out += u' ';
        }
        out += piece;
    }
    return out;
}

void setName(QWidget *widget, const QString &name)
{
    // The setter is called only when the value differs, so repeating the current name raises no
    // event.
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void setDescription(QWidget *widget, const QString &description)
{
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

void hideDecoration(QWidget *widget)
{
    // The factory is installed before the marked widget's element is rebuilt, so that the rebuilt
    // element comes from it.
    installElements();
    widget->setProperty(decorationKey, true);
    // The cached element is dropped after the property is set, so the next query builds a
    // DecorationElement.
    renewElement(widget);
}

bool isHidden(const QAccessibleInterface &element)
{
    return element.state().invisible;
}

void presentAsLink(QLabel *caption, const QString &linkText, const QString &href)
{
    installElements();
    // Both properties are set before renewElement, so the rebuilt element reads the new values.
    caption->setProperty(linkTextKey, linkText);
    caption->setProperty(linkHrefKey, href);
    renewElement(caption);
}

void renewElement(QWidget *widget)
{
    // If no element is cached yet, the query builds one, and it is then deleted; either way, the
    // next query builds the element anew.
    if (QAccessibleInterface *element = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(element));
}

} // namespace vorelo::accessibility
