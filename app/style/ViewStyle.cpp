/*
 * Shared styling helpers: font mapping, palette-derived colours, and buttons of fixed looks.
 * Theme-following colours work through PaletteFollower. It is a child object of the widget that
 * runs a refresh callback once at once and again on each palette change. The refresh recomputes
 * colours from the inherited palette and writes them into the widget's own palette. setTextColor
 * keeps one named follower per widget, so a later rule replaces the earlier one.
 */
#include "app/style/ViewStyle.hpp"

#include "app/style/Palette.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/symbols/Symbols.hpp"
#include "platform/texts/Texts.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace vorelo::style {

namespace {

constexpr float secondaryAlpha = 0.6f;

// Calls its refresh on every palette change of the widget it watches; lives as the widget's child.
class PaletteFollower final : public QObject {
public:
    // As the widget's child, the follower and its callback are deleted together with the widget.
    PaletteFollower(QWidget *widget, std::function<void()> refresh) : QObject(widget), refresh_(std::move(refresh))
    {
        widget->installEventFilter(this);
        run();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            run();
        // Returning false lets the palette event still reach the widget.
        return false;
    }

private:
    void run()
    {
        // Setting the palette from inside refresh sends another change; that one is ours.
        if (running_)
            return;
        running_ = true;
        refresh_();
        running_ = false;
    }

    std::function<void()> refresh_;
    bool running_ = false;
};

// Every colour group is rewritten, so an inactive or disabled widget also shows the rule's colour.
constexpr QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

} // namespace

QFont font(TextStyle textStyle)
{
    const FontStyles::Options bold{FontWeight::bold};
    switch (textStyle) {
    case TextStyle::largeTitleBold: return FontStyles::font(vorelo::TextStyle::largeTitle, bold);
    case TextStyle::title2Bold: return FontStyles::font(vorelo::TextStyle::title2, bold);
    case TextStyle::title3: return FontStyles::font(vorelo::TextStyle::title3);
    case TextStyle::headline: return FontStyles::font(vorelo::TextStyle::headline);
    case TextStyle::body: return FontStyles::font(vorelo::TextStyle::body);
    case TextStyle::callout: return FontStyles::font(vorelo::TextStyle::callout);
    case TextStyle::caption: return FontStyles::font(vorelo::TextStyle::caption);
    case TextStyle::caption2: return FontStyles::font(vorelo::TextStyle::caption2);
    }
    // Only reached for a value outside the enum; it falls back to body text.
    return FontStyles::font(vorelo::TextStyle::body);
}

QColor secondary(const QPalette &palette)
{
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(secondaryAlpha);
    return c;
}

QPalette inheritedPalette(const QWidget *widget)
{
    // A window, or a widget without a parent, inherits the application palette for its class.
    if (const QWidget *parent = widget->parentWidget(); parent && !widget->isWindow())
        return parent->palette();
    return QApplication::palette(widget);
}

void markChosen(QAbstractButton *segment, bool chosen)
{
    const QPalette base = inheritedPalette(segment);
    QPalette p = base;
    if (chosen) {
        // Button and ButtonText take the inherited Highlight and HighlightedText for every group.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(group, QPalette::Button, base.color(group, QPalette::Highlight));
            p.setColor(group, QPalette::ButtonText, base.color(group, QPalette::HighlightedText));
        }
    }
    // An unchosen segment gets the plain inherited palette, which clears any earlier accent.
    segment->setPalette(p);
}

void followPalette(QWidget *widget, std::function<void()> refresh)
{
    new PaletteFollower(widget, std::move(refresh));
}

void setTextColor(QWidget *widget, ColorRule rule)
{
    // One text colour per widget: a later one (amber over secondary) replaces the earlier rule.
    static const QString key = QStringLiteral("vorelo-text-color");
    // The previous follower is found by its object name among direct children only; deleting it
    // also removes its event filter.
    delete widget->findChild<PaletteFollower *>(key, Qt::FindDirectChildrenOnly);
    auto *follower = new PaletteFollower(widget, [widget, rule = std::move(rule)] {
        const QPalette base = inheritedPalette(widget);
        // Starting from the widget's own palette keeps roles other than WindowText and Text as
        // they were.
        QPalette p = widget->palette();
        for (const QPalette::ColorGroup group : groups) {
            QPalette inGroup = base;
            // The rule reads colours through palette.color(role), which uses the current group, so
            // each group gets its own colour.
            inGroup.setCurrentColorGroup(group);
            const QColor color = rule(inGroup);
            p.setColor(group, QPalette::WindowText, color);
            p.setColor(group, QPalette::Text, color);
        }
        widget->setPalette(p);
    });
    follower->setObjectName(key);
}

void setTextColor(QWidget *widget, const AdaptiveColor &color)
{
    // The rule keeps a reference to color, so the AdaptiveColor must stay alive for as long as the
    // widget.
    setTextColor(widget, [&color](const QPalette &palette) { return color.resolve(palette); });
}

void setSymbol(QLabel *label, const QString &name, int size, ColorRule rule)
{
    followPalette(label, [label, name, size, rule = std::move(rule)] {
        QPalette base = inheritedPalette(label);
        // The pixmap has one colour for every state, taken from the Active group.
        base.setCurrentColorGroup(QPalette::Active);
        label->setPixmap(symbolPixmap(name, size, rule(base)));
    });
}

void drawAsActive(QWidget *window)
{
    followPalette(window, [window] {
        // The base is the application palette, not the parent's, so the window's own overrides are
        // never copied back.
        const QPalette base = QApplication::palette(window);
        QPalette p = window->palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            if (r != QPalette::NoRole)
                p.setBrush(QPalette::Inactive, r, base.brush(QPalette::Active, r));
        }
        window->setPalette(p);
    });
}

void apply(QLabel *label, TextStyle textStyle, Tone tone)
{
    label->setFont(font(textStyle));
    // Primary tone leaves the inherited text colour untouched.
    if (tone == Tone::secondary)
        setTextColor(label, secondary);
}

QFont roundedDigits(int pointSize)
{
    return FontStyles::sized(pointSize, {FontWeight::semibold, FontDesign::rounded, true});
}

QPixmap symbolPixmap(const QString &name, int size, const QColor &color)
{
    return QPixmap::fromImage(Symbols::image(name, QSize(size, size), color));
}

QPushButton *largeButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    QFont f = button->font();
    // A 10 pt font becomes 11.5 pt.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    button->setFont(f);
    button->setMinimumHeight(36);
    // Measured after the font change, so the 24 px of extra width is added to the enlarged title.
    button->setMinimumWidth(button->sizeHint().width() + 24);
    return button;
}

QPushButton *linkButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // palette(link) in the style sheet takes the palette's link colour.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: palette(link); }"));
    // As wide as its title, so that a column of links lines up on the leading edge.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

void nameStepButtons(QWidget *decrease, QWidget *increase, const QString &label)
{
    accessibility::setName(decrease, text("Decrease"));
    accessibility::setName(increase, text("Increase"));
    // The same label text describes both buttons, so whichever has the focus reads out the new
    // value.
    accessibility::setDescription(decrease, label);
    accessibility::setDescription(increase, label);
}

} // namespace vorelo::style
