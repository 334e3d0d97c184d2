/*
 * Lays out, paints and exposes to accessibility one catalogue row that acts as a button. layout
 * derives every rectangle from a width alone, so heightForWidth, sizeHint and paintEvent agree,
 * and the height grows with the wrapped title and detail. The first row built installs the
 * accessibility factory, which then serves only CatalogueRow objects. The focus handlers record
 * whether focus came from the keyboard, and paintEvent reads that to decide on the ring.
 */
#include "bramble/CatalogueRow.hpp"

#include "platform/fonts/FontStyles.hpp"
#include "platform/symbols/Symbols.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace bramble {

namespace {

constexpr int kInsetX = 12;
constexpr int kInsetY = 8;
constexpr int kPadding = 2;
constexpr int kTextGap = 2;
constexpr int kArrowSide = 16;
constexpr int kSymbolPixels = 20;
// Measuring in layout and drawing in paintEvent use the same flags, so the measured boxes match
// the drawn text.
constexpr auto kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont headline()
{
    return vorelo::FontStyles::font(vorelo::TextStyle::headline);
}

QFont callout()
{
    return vorelo::FontStyles::font(vorelo::TextStyle::callout);
}

// A row is read as one link: its name and hint, pressed like a button.
class RowAccessible : public QAccessibleWidget {
public:
    explicit RowAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Link) {}
    // The row is reported as focusable, so assistive tools can move to it.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // The cast holds because rowAccessible builds this interface only for CatalogueRow, a
        // QAbstractButton.
        if (action == pressAction())
            static_cast<QAbstractButton *>(widget())->click();
    }
};

// Returns nullptr for any other object, which leaves that object to Qt's other factories and its
// default interfaces.
QAccessibleInterface *rowAccessible(const QString &className, QObject *object)
{
    if (object && object->isWidgetType() && qobject_cast<CatalogueRow *>(object))
        return new RowAccessible(static_cast<QWidget *>(object));
    Q_UNUSED(className);
    return nullptr;
}

} // namespace

struct CatalogueRow::Geometry {
    QRect icon;
    QRect title;
    QRect detail;
    QRect arrow;
    int height = 0;
};

CatalogueRow::CatalogueRow(QString symbol, QColor tint, QString title, QString detail, QWidget *parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), tint_(std::move(tint)), title_(std::move(title)),
      detail_(std::move(detail))
{
    // A function-local static runs its initializer once per process, so the factory is installed
    // once however many rows are built.
    static const bool installed = [] {
        QAccessible::installFactory(rowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setText(title_);
    // The row widens with its layout, and the height-for-width flag makes layouts ask
    // heightForWidth for its height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Worked for width 360: textLeft = 12 + 36 + 12 = 60, and textWidth = max(40, 360 − 60 − 12 − 16 −
// 12) = 260. With a title 17 px high and no detail, content = max(36, 17) = 36 and height = 36 + 2
// × (8 + 2) = 56.
CatalogueRow::Geometry CatalogueRow::layout(int width) const
{
    Geometry g;
    const int textLeft = kInsetX + iconSide + spacing;
    const int textWidth = std::max(40, width - textLeft - spacing - kArrowSide - kInsetX);
    // The 10000-pixel height leaves the box open downwards, so the full wrapped height is
    // measured.
    const QRect titleBox = QFontMetrics(headline()).boundingRect(QRect(0, 0, textWidth, 10000), kTextFlags, title_);
    QRect detailBox;
    if (!detail_.isEmpty())
        detailBox = QFontMetrics(callout()).boundingRect(QRect(0, 0, textWidth, 10000), kTextFlags, detail_);
    const int textHeight = titleBox.height() + (detail_.isEmpty() ? 0 : kTextGap + detailBox.height());
    const int content = std::max(iconSide, textHeight);
    g.height = content + 2 * (kInsetY + kPadding);
    const int top = kInsetY + kPadding;
    // The icon, the text block and the arrow are all centred on this one line.
    const int middle = top + content / 2;
    g.icon = QRect(kInsetX, middle - iconSide / 2, iconSide, iconSide);
    const int textTop = middle - textHeight / 2;
    g.title = QRect(textLeft, textTop, textWidth, titleBox.height());
    if (!detail_.isEmpty())
        g.detail = QRect(textLeft, g.title.bottom() + 1 + kTextGap, textWidth, detailBox.height());
    g.arrow = QRect(width - kInsetX - kArrowSide, middle - kArrowSide / 2, kArrowSide, kArrowSide);
    return g;
}

int CatalogueRow::heightForWidth(int width) const
{
    return layout(width).height;
}

QSize CatalogueRow::sizeHint() const
{
    // Before the row has a width, 360 stands in for it.
    const int w = width() > 0 ? width() : 360;
    return {w, heightForWidth(w)};
}

// Worked out: 24 + 36 + 24 + 16 + 40 = 140 wide, and 36 + 20 = 56 high.
QSize CatalogueRow::minimumSizeHint() const
{
    // The height follows the width through heightForWidth; the least is one line beside the icon.
    return {kInsetX * 2 + iconSide + spacing * 2 + kArrowSide + 40, iconSide + 2 * (kInsetY + kPadding)};
}

void CatalogueRow::focusInEvent(QFocusEvent *event)
{
    // Only Tab and Backtab count as keyboard focus; focus from a click or from a window opening
    // leaves the flag false.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void CatalogueRow::focusOutEvent(QFocusEvent *event)
{
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}

void CatalogueRow::paintEvent(QPaintEvent *)
{
    const Geometry g = layout(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const bool ring = hasFocus() && keyboardFocus_;
    // The wash is the text colour at 12% alpha while pressed and 5% while hovered or
    // keyboard-focused.
    if (isDown() || underMouse() || ring) {
        QColor wash = palette().color(QPalette::Text);
        wash.setAlphaF(isDown() ? 0.12 : 0.05);
        p.fillRect(rect(), wash);
    }
    if (ring) {
        QPen focus(palette().color(QPalette::Highlight), 2);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        // The 1-pixel inset keeps the 2-pixel pen inside the widget's rectangle.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }

    QLinearGradient gradient(g.icon.topLeft(), g.icon.bottomLeft());
    // The tile fades from the tint 18% lighter at the top to the plain tint at the bottom.
    gradient.setColorAt(0, tint_.lighter(118));
    gradient.setColorAt(1, tint_);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(g.icon), iconRadius, iconRadius);
    p.fillPath(tile, gradient);
    const QSize symbolSize(kSymbolPixels, kSymbolPixels);
    // The symbol is rendered at device pixels, and the ratio set on the copy makes it draw at 20
    // logical pixels.
    const QImage symbolImage = vorelo::Symbols::image(symbol_, symbolSize * devicePixelRatioF(), Qt::white);
    QImage scaled = symbolImage;
    scaled.setDevicePixelRatio(devicePixelRatioF());
    // QRect::center rounds towards the top-left, so the offset is 9, not 10: an icon spanning x 12
    // to 47 has its centre at 29, and the symbol spans 20 to 39, leaving 8 pixels on each side.
    p.drawImage(QRect(g.icon.center() - QPoint(kSymbolPixels / 2 - 1, kSymbolPixels / 2 - 1), symbolSize), scaled);

    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(headline());
    p.drawText(g.title, kTextFlags, title_);
    if (!detail_.isEmpty()) {
        QColor secondary = palette().color(QPalette::WindowText);
        // The detail is drawn in the window-text colour at 60% opacity, beneath the full-strength
        // title.
        secondary.setAlphaF(0.6);
        p.setPen(secondary);
        p.setFont(callout());
        p.drawText(g.detail, kTextFlags, detail_);
    }
    const QImage arrow = vorelo::Symbols::image(QStringLiteral("arrow.up.forward.app"),
                                                QSize(kArrowSide, kArrowSide) * devicePixelRatioF(),
                                                palette().color(QPalette::Highlight));
    QImage arrowScaled = arrow;
    arrowScaled.setDevicePixelRatio(devicePixelRatioF());
    p.drawImage(g.arrow, arrowScaled);
}

} // namespace bramble
