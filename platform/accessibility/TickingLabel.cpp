#include "platform/accessibility/TickingLabel.hpp"
#include "platform/accessibility/Accessibility.hpp"

#include <QAccessibleWidget>

namespace vorelo {

namespace {

// Read with the text the label shows now.
class TickingElement final : public QAccessibleWidget {
public:
    explicit TickingElement(QWidget *label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

TickingLabel::TickingLabel(QWidget *parent) : QLabel(parent)
{
    // QLabel tells of a new text only while it has no name of its own. This name is never read:
    // the element above answers with the text instead.
    setAccessibleName(QStringLiteral(" "));
    accessibility::useElement<TickingLabel, TickingElement>(this);
}

} // namespace vorelo
