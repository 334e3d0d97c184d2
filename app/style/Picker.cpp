#include "app/style/Picker.hpp"

#include "platform/accessibility/Accessibility.hpp"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWheelEvent>

namespace vorelo {

namespace {

// Qt's own element for a combo box on Linux is named by its current choice whatever name it is
// given, so a screen reader heard "45 minutes" with nothing to say what lasts 45 minutes. This
// one is named by the caption and keeps the choice as its value, the list of choices as its child.
class PickerElement final : public QAccessibleWidget {
public:
    explicit PickerElement(Picker *picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString caption = widget()->accessibleName();
            return caption.isEmpty() ? picker()->currentText() : caption;
        }
        case QAccessible::Value:
            return picker()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const bool open = picker()->view()->isVisible();
        s.expandable = true;
        s.hasPopup = true;
        s.expanded = open;
        s.collapsed = !open;
        return s;
    }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(picker()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == picker()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction(), setFocusAction()}; }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (picker()->view()->isVisible())
            picker()->hidePopup();
        else
            picker()->showPopup();
    }

private:
    Picker *picker() const { return static_cast<Picker *>(widget()); }
};

} // namespace

Picker::Picker(QWidget *parent) : QComboBox(parent)
{
    accessibility::useElement<Picker, PickerElement>(this);
    // A wheel turn must not take the focus either, or the keys meant for the form would go here.
    setFocusPolicy(Qt::StrongFocus);
}

void Picker::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

} // namespace vorelo
