/*
 * Builds a row of push buttons, one per title, that act as exclusive page tabs. A click updates
 * current_, repaints every segment through markChosen and emits chosen; setCurrent repaints and
 * posts selection events without emitting. Custom accessible elements expose the row as a page tab
 * list and each segment as a page tab. Each element reads its selected state back from the owning
 * TabSwitch.
 */
#include "app/style/TabSwitch.hpp"

#include "app/style/ViewStyle.hpp"
#include "platform/accessibility/Accessibility.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>

namespace vorelo {

namespace {

// One page of the switch.
class Segment final : public QPushButton {
public:
    using QPushButton::QPushButton;
};

// The switch is a list of page tabs.
class PageTabListElement final : public QAccessibleWidget {
public:
    explicit PageTabListElement(TabSwitch *owner) : QAccessibleWidget(owner, QAccessible::PageTabList) {}
};

// A segment is a page tab, selected while its page shows, and pressed to show it.
class PageTabElement final : public QAccessibleWidget {
public:
    explicit PageTabElement(Segment *segment) : QAccessibleWidget(segment, QAccessible::PageTab) {}

    QString text(QAccessible::Text t) const override
    {
        // A segment without an explicit accessible name is read out by its visible title.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return segment()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // The state is derived at each query, so it never lags behind current_.
        s.selected = isSelected();
        return s;
    }
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString &action) override
    {
        // Press goes through click(), so it runs the same clicked handler as the mouse:
        // setCurrent, then chosen.
        if (action == pressAction())
            segment()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QPushButton *segment() const { return static_cast<QPushButton *>(widget()); }
    bool isSelected() const
    {
        const auto *owner = qobject_cast<const TabSwitch *>(widget()->parent());
        // The segment's parent is the switch, since segments are created with the switch as
        // parent; any other parent reads as not selected.
        return owner && owner->segment(owner->current()) == widget();
    }
};

} // namespace

TabSwitch::TabSwitch(const QStringList &titles, QWidget *parent) : QWidget(parent)
{
    // Must run before the segments exist, so that the switch's element is the list they belong to.
    accessibility::useElement<TabSwitch, PageTabListElement>(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const QString &title : titles) {
        auto *segment = new Segment(title, this);
        accessibility::useElement<Segment, PageTabElement>(segment);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The index is fixed at creation, matching the segment's position in segments_ and in the
        // row.
        const int index = int(segments_.size());
        connect(segment, &QPushButton::clicked, this, [this, index] {
            setCurrent(index);
            emit chosen(index);
        });
        segments_.append(segment);
        row->addWidget(segment);
    }
    // Drawn again in the new theme's colours when the desktop switches between light and dark.
    style::followPalette(this, [this] { paintSegments(); });
    // current_ starts at -1, so this call is never skipped as unchanged; with no titles it is out
    // of range and current_ stays -1.
    setCurrent(0);
}

void TabSwitch::setCurrent(int index)
{
    // Out-of-range indices and the current index are ignored, so no selection events fire for a
    // no-op.
    if (index < 0 || index >= segments_.size() || index == current_)
        return;
    // On the first call current_ is -1 and segments_.value gives nullptr, so before is null and
    // skipped below.
    QPushButton *before = segment(current_);
    current_ = index;
    paintSegments();
    for (QPushButton *changed : {before, segment(current_)}) {
        if (!changed)
            continue;
        // The newly current segment gets SelectionAdd and the previous one SelectionRemove.
        QAccessibleEvent selection(changed, changed == segment(current_) ? QAccessible::SelectionAdd
                                                                          : QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&selection);
    }
}

void TabSwitch::paintSegments()
{
    for (int i = 0; i < segments_.size(); ++i)
        style::markChosen(segments_[i], i == current_);
}

} // namespace vorelo
