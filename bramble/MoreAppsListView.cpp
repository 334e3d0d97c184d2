/*
 * Builds the catalogue widget. A frameless scroll area holds a rounded card of rows and a footer
 * below it. The card's rows are rebuilt from the list's entries whenever appsChanged fires. The
 * view takes ownership of the list by reparenting it. A row click recomputes the row's target at
 * that moment and passes it to the replaceable openURL_ callback. Targets become "appstream:"
 * links for App Store entries once the scheme lookup, asked on every showEvent, has answered yes.
 */
#include "bramble/MoreAppsListView.hpp"

#include "bramble/BrambleResources.hpp"
#include "bramble/MoreAppsHosts.hpp"
#include "bramble/MoreAppsList.hpp"
#include "bramble/MoreAppsRow.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/urlschemes/SchemeHandlers.hpp"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bramble {

namespace {

constexpr int kMargin = 20;

// The grouped section: rows on a rounded card with hairlines between them.
class GroupCard : public QWidget {
public:
    explicit GroupCard(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("group")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Base));
        // The card background is the palette's Base colour with 10-pixel corners; the hairline pen
        // is set afterwards so the fill has no outline.
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.12);
        p.setPen(QPen(line, 1));
        // Between rows only: the lowest row has no line under it.
        const auto rows = findChildren<CatalogueRow *>(Qt::FindDirectChildrenOnly);
        // The lowest row is found by geometry rather than child order, since findChildren order
        // need not match layout order.
        int lowest = -1;
        for (const CatalogueRow *row : rows)
            lowest = std::max(lowest, row->geometry().bottom());
        for (const CatalogueRow *row : rows) {
            if (row->geometry().bottom() == lowest)
                continue;
            // The line sits on the pixel just below a row, with 0.5 added so a 1-pixel line covers
            // one pixel row; for a row whose bottom is 43, the line is drawn at y = 44.5.
            const int y = row->geometry().bottom() + 1;
            // The line starts past the icon column and runs to the card's right edge, so it is
            // indented to the row text.
            p.drawLine(QPointF(12 + CatalogueRow::iconSide + CatalogueRow::spacing, y + 0.5), QPointF(width(), y + 0.5));
        }
    }
};

} // namespace

// The list is made without a parent; the delegated constructor reparents it to the view.
MoreAppsListView::MoreAppsListView(const MoreAppsConfig &config, QWidget *parent)
    : MoreAppsListView(new MoreAppsList(config, MoreAppsLoader::standard(), true), parent)
{
}

MoreAppsListView::MoreAppsListView(MoreAppsList *list, QWidget *parent)
    : QWidget(parent), list_(list), openURL_([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      schemeLookup_(&vorelo::askSchemeHandler)
{
    setObjectName(QStringLiteral("MoreAppsListView"));
    // From here on the view owns the list, and it is deleted with the view.
    list_->setParent(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list scrolls to the row the keyboard reaches; the scroll area itself is no Tab stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("form"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(8);
    group_ = new GroupCard(content);
    rows_ = new QVBoxLayout(group_);
    rows_->setContentsMargins(0, 4, 0, 4);
    rows_->setSpacing(1);
    column->addWidget(group_);

    // footerText() reads list_, which the initializer list has already set.
    footer_ = new QLabel(footerText(), content);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setWordWrap(true);
    footer_->setFont(vorelo::FontStyles::font(vorelo::TextStyle::caption));
    footer_->setContentsMargins(12, 0, 12, 0);
    // The footer text uses the window text colour at 60 % opacity.
    QPalette secondary = footer_->palette();
    QColor text = secondary.color(QPalette::WindowText);
    text.setAlphaF(0.6);
    secondary.setColor(QPalette::WindowText, text);
    footer_->setPalette(secondary);
    column->addWidget(footer_);
    column->addStretch(1);
    scroll->setWidget(content);

    // Only entry changes rebuild the rows; source changes do not touch the view.
    connect(list_, &MoreAppsList::appsChanged, this, &MoreAppsListView::rebuild);
    rebuild();
}

void MoreAppsListView::rebuild()
{
    // Removes every row, including a previous see-all row, deleting both the widget and its layout
    // item.
    while (QLayoutItem *item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const MoreAppsEntry &entry : list_->apps())
        if (MoreAppsRow *r = row(entry))
            rows_->addWidget(r);
    if (list_->config().isDirect) {
        // The see-all row is added after the entries, so it is the lowest row and gets no hairline
        // under it.
        auto *seeAll = new SeeAllMacAppsRow(list_->config().utmSource, group_);
        connect(seeAll, &QAbstractButton::clicked, this, [this, seeAll] { open(seeAll->url()); });
        rows_->addWidget(seeAll);
    }
    // The card is hidden when it has no rows, for example on a non-direct build whose feed has no
    // App Store entries.
    group_->setVisible(rows_->count() > 0);
    // Asks for a repaint so the hairlines follow the new set of rows.
    group_->update();
}

MoreAppsRow *MoreAppsListView::row(const MoreAppsEntry &entry)
{
    if (!entry.linkURL(list_->config().utmSource))
        return nullptr;
    auto *r = new MoreAppsRow(entry, group_);
    r->setAccessibleName(accessibilityLabel(entry));
    r->setAccessibleDescription(entry.localizedDetail(brambleLocalization().resolvedLanguage()));
    // The entry is captured by value, and target() runs at click time, so the latest
    // software-centre answer decides where the click goes.
    connect(r, &QAbstractButton::clicked, this, [this, entry] {
        if (const auto url = target(entry))
            open(*url);
    });
    return r;
}

std::optional<QUrl> MoreAppsListView::target(const MoreAppsEntry &entry) const
{
    auto link = entry.linkURL(list_->config().utmSource);
    if (!link)
        return std::nullopt;
    // Where a software centre takes "appstream:" links, App Store entries open there.
    if (entry.isAppStore() && entry.bundleId && softwareCentre_)
        return QUrl(QStringLiteral("appstream:") + *entry.bundleId);
    return link;
}

void MoreAppsListView::open(const QUrl &url)
{
    // With no callback set, clicks open nothing.
    if (openURL_)
        openURL_(url);
}

QString MoreAppsListView::footerText() const
{
    // The direct-build footer names the maker's site; the App Store footer takes no arguments.
    return list_->config().isDirect ? brambleText(keys::footerDirect, {MoreAppsHosts::makerSite()})
                                    : brambleText(keys::footerAppStore);
}

QString MoreAppsListView::accessibilityLabel(const MoreAppsEntry &entry)
{
    // The name is in the resolved interface language; the label then states where the link opens.
    const QString name = entry.localizedName(brambleLocalization().resolvedLanguage());
    if (entry.isAppStore())
        return brambleText(keys::opensInAppStore, {name});
    if (entry.isMakerSite())
        return brambleText(keys::opensOnMakerSite, {name, MoreAppsHosts::makerSite()});
    return brambleText(keys::opensInBrowser, {name});
}

QString MoreAppsListView::title()
{
    return brambleText(keys::title);
}

QString MoreAppsListView::menuTitle()
{
    return brambleText(keys::menuTitle);
}

QString MoreAppsListView::madeBy(const QString &appName)
{
    return brambleText(keys::madeBy, {appName});
}

void MoreAppsListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The loader's daily rule keeps this cheap; the work runs off the main thread.
    list_->refresh();
    // Asked here rather than on each click, and again on each showing, so a software centre
    // installed or removed meanwhile counts; until the first answer, rows open web pages.
    if (schemeLookup_)
        schemeLookup_(QStringLiteral("appstream"), this, [this](bool found) { softwareCentre_ = found; });
}

} // namespace bramble
