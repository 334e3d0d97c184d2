/*
 * Draws the update bar and its release-notes popup from the banner's current offer. rebuild runs
 * at construction and on each offerChanged. It empties the layout, then adds room for the icon, a
 * BannerTitle that picks the longest wording that fits, a stretch, and one button for each action
 * of the offer. paintEvent draws the shade, the divider and the icon behind these widgets. Buttons
 * report choices to the banner. What's New opens a NotesPopup, or the notes URL when there is no
 * text, and the popup's Install button closes it and chooses install.
 */
#include "updatebanner/UpdateBannerView.hpp"

#include "platform/accessibility/Accessibility.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/symbols/Symbols.hpp"
#include "platform/texts/Texts.hpp"
#include "updatebanner/UpdateBannerTexts.hpp"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vorelo {

namespace {

// Fixed popup width. The notes area below is at most popupNotesHeight pixels tall and scrolls
// beyond that.
constexpr int popupWidth = 380;
constexpr int popupNotesHeight = 320;

// Window text at 60% opacity, used for the current-version text and the icon.
QColor secondary(const QPalette &palette)
{
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(0.6);
    return c;
}

// The title in three lengths; it shows the first that fits on one line.
class BannerTitle : public QWidget {
public:
    BannerTitle(const UpdateBanner::Offer &offer, QWidget *parent)
        : QWidget(parent),
          available_(bannerText("%@ %@ is available", {offer.appName, offer.version})),
          current_(bannerText("You have version %@.", {offer.currentVersion})),
          versionOnly_(bannerText("Version %@", {offer.version})),
          strong_(FontStyles::font(TextStyle::callout, {FontWeight::medium})),
          plain_(FontStyles::font(TextStyle::callout))
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        updateName();
    }

    // Variant 0 is the medium-weight title, the gap and the plain current-version text. Variant 1
    // is the title alone. Any other value is the version only.
    int variantWidth(int variant) const
    {
        const QFontMetrics strong(strong_);
        switch (variant) {
        case 0: return strong.horizontalAdvance(available_) + gap + QFontMetrics(plain_).horizontalAdvance(current_);
        case 1: return strong.horizontalAdvance(available_);
        default: return strong.horizontalAdvance(versionOnly_);
        }
    }

    // Returns the first of variants 0 and 1 that fits the width. For example, at width 200 with
    // variant 0 needing 260 and variant 1 needing 150, it returns 1. When neither fits it returns
    // 2, even if that is still too wide.
    int variant() const
    {
        for (int v = 0; v < 2; ++v)
            if (variantWidth(v) <= width())
                return v;
        return 2;
    }

    QSize sizeHint() const override
    {
        const int h = std::max(QFontMetrics(strong_).height(), QFontMetrics(plain_).height());
        // Asks for the full wording's width. A minimum width of 0 lets the layout squeeze the
        // title, which then switches to shorter wordings.
        return {variantWidth(0), h};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    // Keeps the accessible name in step with the wording shown at the new width.
    void resizeEvent(QResizeEvent *) override { updateName(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int v = variant();
        p.setFont(strong_);
        p.setPen(palette().color(QPalette::WindowText));
        const QString first = v == 2 ? versionOnly_ : available_;
        const QFontMetrics strong(strong_);
        // Elided to the width, so a version-only text that still does not fit ends in an ellipsis.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, strong.elidedText(first, Qt::ElideRight, width()));
        if (v == 0) {
            // The current-version text starts after the title and the gap. Variant 0 is chosen
            // only when both fit.
            QRect rest = rect().adjusted(strong.horizontalAdvance(available_) + gap, 0, 0, 0);
            p.setFont(plain_);
            p.setPen(secondary(palette()));
            p.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter, current_);
        }
    }

private:
    static constexpr int gap = 4;

    void updateName()
    {
        const int v = variant();
        // Screen readers get the same wording that is painted.
        setAccessibleName(v == 0 ? available_ + u' ' + current_ : v == 1 ? available_ : versionOnly_);
        update();
    }

    QString available_, current_, versionOnly_;
    QFont strong_, plain_;
};

// A push button of the small control size: as wide as its title needs, not the style's minimum.
class SmallButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override
    {
        const QSize full = QPushButton::sizeHint();
        // Takes the smaller of the style's width and the text width plus 20 px. For example, a
        // style width of 100 and text of 60 give 80.
        return {std::min(full.width(), fontMetrics().horizontalAdvance(text()) + 20), full.height()};
    }
    // The layout may not squeeze the button below its hint.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QPushButton *linkButton(const QString &title, QWidget *parent)
{
    auto *button = new SmallButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; color: palette(link); }"));
    return button;
}

// Paints the button in the palette's highlight colours to mark it as the main action.
void makeProminent(QPushButton *button)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, p.color(QPalette::Highlight));
    p.setColor(QPalette::ButtonText, p.color(QPalette::HighlightedText));
    button->setPalette(p);
}

// The release notes under the What's New button.
class NotesPopup : public QFrame {
public:
    // As a Qt::Popup the frame closes when the user clicks outside it. install is run after the
    // popup closes.
    NotesPopup(const UpdateBanner::Offer &offer, QWidget *parent, std::function<void()> install)
        : QFrame(parent, Qt::Popup)
    {
        setObjectName(QStringLiteral("ReleaseNotes"));
        setFrameShape(QFrame::StyledPanel);
        setFixedWidth(popupWidth);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(10);

        auto *headline = new QLabel(bannerText("What’s New in %@ %@", {offer.appName, offer.version}), this);
        headline->setObjectName(QStringLiteral("headline"));
        headline->setFont(FontStyles::font(TextStyle::headline));
        headline->setWordWrap(true);
        column->addWidget(headline);

        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("notesScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The notes themselves take the keyboard (to select them); the scroll area is no Tab stop.
        scroll->setFocusPolicy(Qt::NoFocus);
        auto *notes = new QLabel(offer.notes);
        notes->setObjectName(QStringLiteral("notes"));
        notes->setFont(FontStyles::font(TextStyle::callout));
        notes->setWordWrap(true);
        notes->setTextFormat(Qt::PlainText);
        notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        scroll->setWidget(notes);
        // As tall as the notes, up to the limit; longer notes scroll.
        notes->ensurePolished();
        // Width left for the notes: the popup width minus the 14 px margins on each side and a
        // scroll bar's width. For example, 380 − 28 − 15 = 337. Reserving the bar keeps the
        // measured height valid whether or not the bar shows.
        const int inner = popupWidth - 28 - scroll->verticalScrollBar()->sizeHint().width();
        const int needed = notes->heightForWidth(inner) + 2 * scroll->frameWidth();
        // For example, notes needing 200 px get 200 px and no scroll bar, while notes needing 500
        // px get 320 px and scroll.
        scroll->setFixedHeight(std::min(popupNotesHeight, needed));
        if (needed <= popupNotesHeight)
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column->addWidget(scroll);

        auto *row = new QHBoxLayout;
        if (offer.notesURL) {
            auto *open = linkButton(bannerText("Open Release Notes"), this);
            open->setObjectName(QStringLiteral("openReleaseNotes"));
            // The URL is copied into the lambda, so it does not depend on the offer staying alive.
            connect(open, &QPushButton::clicked, this, [url = *offer.notesURL] { QDesktopServices::openUrl(url); });
            row->addWidget(open);
        }
        row->addStretch(1);
        auto *closeButton = new QPushButton(bannerText("Close"), this);
        closeButton->setObjectName(QStringLiteral("close"));
        closeButton->setShortcut(Qt::Key_Escape);
        connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
        row->addWidget(closeButton);
        auto *installButton = new QPushButton(UpdateBannerView::installTitle(offer), this);
        installButton->setObjectName(QStringLiteral("install"));
        installButton->setDefault(true);
        makeProminent(installButton);
        // The popup closes first, then the install callback runs.
        connect(installButton, &QPushButton::clicked, this, [this, install] {
            close();
            install();
        });
        row->addWidget(installButton);
        column->addLayout(row);
        // The install button starts with focus, so Space triggers it at once.
        installButton->setFocus();
    }

protected:
    // Return and Enter click Install even while the selectable notes have focus. A default button
    // fires on its own only inside a QDialog, and this frame is not one.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (auto *b = findChild<QPushButton *>(QStringLiteral("install")))
                b->click();
            return;
        }
        QFrame::keyPressEvent(event);
    }
};

} // namespace

// The style paints no background. paintEvent draws the bar's shade itself.
UpdateBannerView::UpdateBannerView(UpdateBanner &banner, QWidget *parent)
    : QWidget(parent), banner_(banner), layout_(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("UpdateBanner"));
    setAccessibleName(bannerText("Update available"));
    setAttribute(Qt::WA_StyledBackground, false);
    setAutoFillBackground(false);
    setFont(FontStyles::font(TextStyle::callout));
    setMinimumHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout_->setContentsMargins(12, 5, 12, 5);
    layout_->setSpacing(8);
    connect(&banner_, &UpdateBanner::offerChanged, this, &UpdateBannerView::rebuild);
    rebuild();
}

UpdateBannerView::~UpdateBannerView() = default;

Qt::KeyboardModifiers UpdateBannerView::shortcutModifiers()
{
    // Control, Alt and Meta together, combined with each button's letter. For example, What's New
    // uses them with N.
    static const Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return modifiers;
}

// An update that is already installing is offered as a restart.
QString UpdateBannerView::installTitle(const UpdateBanner::Offer &offer)
{
    return offer.stage == UpdateBannerStage::installing ? bannerText("Restart to Update") : bannerText("Install");
}

// The icon is one font line tall plus 2 px, both in paintEvent and in the space rebuild reserves.
int UpdateBannerView::iconSize() const
{
    return QFontMetrics(font()).height() + 2;
}

QPushButton *UpdateBannerView::button(UpdateBannerAction action) const
{
    const auto it = buttons_.find(action);
    return it == buttons_.end() ? nullptr : it->second;
}

int UpdateBannerView::titleVariant() const
{
    // Returns −1 while there is no offer and so no title.
    return title_ ? static_cast<BannerTitle *>(title_)->variant() : -1;
}

void UpdateBannerView::rebuild()
{
    // An open popup shows the old offer, so it is closed first.
    closeNotes();
    while (QLayoutItem *item = layout_->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Old widgets are hidden at once but deleted later, so a button whose click led to
            // this rebuild is not destroyed while its handler is still running.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    title_ = nullptr;
    buttons_.clear();
    const auto &offer = banner_.offer();
    // What was announced when the offer came, for whoever reaches the bar later.
    setAccessibleDescription(offer ? UpdateBanner::announcement(*offer) : QString());
    if (!offer)
        return;

    // Room for the icon, which paintEvent draws: it is decoration, not an element of its own. Box
    // layouts add no spacing beside a spacer, so the gap to the title is part of it.
    layout_->addSpacing(iconSize() + layout_->spacing());
    title_ = new BannerTitle(*offer, this);
    title_->setObjectName(QStringLiteral("title"));
    layout_->addWidget(title_);
    // The expanding spacer, at least 6 px wide, pushes the buttons to the right edge.
    layout_->addSpacerItem(new QSpacerItem(6, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    // Buttons follow the order of the offer's actions and are indexed by action for button().
    for (UpdateBannerAction action : offer->actions()) {
        QPushButton *b = makeButton(action, *offer);
        buttons_[action] = b;
        layout_->addWidget(b);
    }
    updateGeometry();
    update();
}

QPushButton *UpdateBannerView::makeButton(UpdateBannerAction action, const UpdateBanner::Offer &offer)
{
    struct Look {
        const char *name;
        QString title;
        Qt::Key key;
        const char *tooltip;
        QString hint;
    };
    const Look look = [&]() -> Look {
        switch (action) {
        case UpdateBannerAction::whatsNew:
            return {"whatsNew", bannerText("What’s New"), Qt::Key_N, QT_TRANSLATE_NOOP("Vorelo", "⌃⌥⌘N"),
                    bannerText("Shows what changed in version %@.", {offer.version})};
        case UpdateBannerAction::skip:
            return {"skip", bannerText("Skip This Version"), Qt::Key_S, QT_TRANSLATE_NOOP("Vorelo", "⌃⌥⌘S"),
                    bannerText("Won’t offer version %@ again. Later versions still show here.", {offer.version})};
        case UpdateBannerAction::later:
            return {"later", bannerText("Later"), Qt::Key_L, QT_TRANSLATE_NOOP("Vorelo", "⌃⌥⌘L"), bannerText("Hides this until the next check.")};
        case UpdateBannerAction::install:
            break;
        }
        // The install entry sits after the switch, so every path returns a Look.
        return {"install", installTitle(offer), Qt::Key_I, QT_TRANSLATE_NOOP("Vorelo", "⌃⌥⌘I"),
                bannerText("Downloads the update, then restarts %@.", {offer.appName})};
    }();

    // What's New looks like a link. The other actions are compact push buttons.
    QPushButton *b = action == UpdateBannerAction::whatsNew ? linkButton(look.title, this) : new SmallButton(look.title, this);
    b->setObjectName(QLatin1String(look.name));
    b->setShortcut(QKeySequence(shortcutModifiers() | look.key));
    b->setToolTip(text(look.tooltip));
    b->setAccessibleDescription(look.hint);
    b->setFocusPolicy(Qt::StrongFocus);
    if (action == UpdateBannerAction::install)
        makeProminent(b);
    // The action is captured by value. What's New stays inside the bar; the other actions become
    // the banner's choice.
    connect(b, &QPushButton::clicked, this, [this, action] {
        switch (action) {
        case UpdateBannerAction::whatsNew: showWhatsNew(); return;
        case UpdateBannerAction::skip: banner_.choose(UpdateBannerChoice::skip); return;
        case UpdateBannerAction::later: banner_.choose(UpdateBannerChoice::later); return;
        case UpdateBannerAction::install: banner_.choose(UpdateBannerChoice::install); return;
        }
    });
    return b;
}

void UpdateBannerView::showWhatsNew()
{
    const auto &offer = banner_.offer();
    if (!offer)
        return;
    // With no notes text but a URL, the notes open in the browser. Empty notes without a URL still
    // get the popup.
    if (offer->notes.isEmpty() && offer->notesURL) {
        QDesktopServices::openUrl(*offer->notesURL);
        return;
    }
    openNotes(*offer);
}

void UpdateBannerView::openNotes(const UpdateBanner::Offer &offer)
{
    closeNotes();
    // The install callback may outlive the bar, so it checks the guard before choosing.
    QPointer<UpdateBannerView> self(this);
    auto *popup = new NotesPopup(offer, this, [self] {
        if (self)
            self->banner_.choose(UpdateBannerChoice::install);
    });
    popup->setAttribute(Qt::WA_DeleteOnClose);
    notesPopup_ = popup;
    // Sizing first gives the popup its real width for the position below.
    popup->adjustSize();
    QWidget *anchor = button(UpdateBannerAction::whatsNew);
    if (!anchor)
        anchor = this;
    // Centres the popup under the anchor. For example, a 100 px anchor and the 380 px popup give
    // an x offset of 50 − 190 = −140.
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() / 2 - popup->width() / 2, anchor->height()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // Keeps the popup on screen horizontally. On a screen from 0 to 1439 the largest x is 1440
        // − 380 = 1060. The max keeps the upper bound at least the left edge on screens narrower
        // than the popup.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - popup->width())));
    }
    popup->move(at);
    popup->show();
}

void UpdateBannerView::closeNotes()
{
    if (notesPopup_)
        notesPopup_->close();
}

void UpdateBannerView::announce(const QString &text)
{
    // The text is also kept as the description, so it can still be read after the announcement.
    setAccessibleDescription(text);
    accessibility::announce(this, text);
}

void UpdateBannerView::paintEvent(QPaintEvent *)
{
    if (!banner_.offer())
        return;
    QPainter p(this);
    // The bar's own shade: a touch apart from the window, in light and dark palettes alike.
    const QColor window = palette().color(QPalette::Window);
    const QColor ink = palette().color(QPalette::WindowText);
    QColor shade = window;
    // Moves the window colour 5% toward the text colour. A white window with black text gives 0.95
    // per channel. A dark window at 0.12 with white text gives 0.164.
    const qreal mix = 0.05;
    shade.setRgbF(window.redF() * (1 - mix) + ink.redF() * mix, window.greenF() * (1 - mix) + ink.greenF() * mix,
                  window.blueF() * (1 - mix) + ink.blueF() * mix);
    p.fillRect(rect(), shade);
    QColor divider = ink;
    divider.setAlphaF(0.15);
    // A one-pixel divider along the bottom edge, in text colour at 15% opacity.
    p.fillRect(QRect(0, height() - 1, width(), 1), divider);

    const int size = iconSize();
    // The icon sits at the left content margin, vertically centred, inside the space rebuild
    // reserved for it.
    const QRect icon(layout_->contentsMargins().left(), (height() - size) / 2, size, size);
    // The image is requested at device pixels, so it stays sharp on high-density screens.
    p.drawImage(icon, Symbols::image(QStringLiteral("arrow.down.circle"), icon.size() * devicePixelRatio(), secondary(palette())));
}

} // namespace vorelo
