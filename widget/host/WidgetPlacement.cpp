#include "widget/host/WidgetPlacement.hpp"

#include <algorithm>
#include <optional>

namespace vorelo {

QPoint WidgetPlacement::place(QSize size, const QRect &area, const QList<QRect> &taken)
{
    const QPoint corner(area.right() + 1 - margin - size.width(), area.top() + margin);
    // The first of taken that a widget at candidate would touch (gaps included).
    const auto blocker = [&](const QRect &candidate) -> std::optional<QRect> {
        const QRect spaced = candidate.adjusted(-gap + 1, -gap + 1, gap - 1, gap - 1);
        for (const QRect &other : taken)
            if (spaced.intersects(other))
                return other;
        return std::nullopt;
    };

    int y = corner.y();
    // Each step moves left past a widget or down past a row, so this ends; the cap guards odd inputs.
    for (int rows = 0; rows <= taken.size() && y + size.height() <= area.bottom() + 1 - margin; ++rows) {
        int x = corner.x();
        int rowBottom = y;
        for (int steps = 0; steps <= taken.size() && x >= area.left() + margin; ++steps) {
            const QRect candidate(QPoint(x, y), size);
            const auto other = blocker(candidate);
            if (!other)
                return candidate.topLeft();
            x = other->left() - gap - size.width();
            rowBottom = std::max(rowBottom, other->bottom() + 1);
        }
        y = rowBottom + gap;
    }
    // No free place: the corner, as before there were several.
    return corner;
}

} // namespace vorelo
