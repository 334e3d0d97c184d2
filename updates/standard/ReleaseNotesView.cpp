/*
 * A text browser for release notes that handles link clicks itself and loads no resources.
 */
#include "updates/standard/ReleaseNotesView.hpp"

#include <QDesktopServices>

namespace vorelo::updates {

ReleaseNotesView::ReleaseNotesView(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("releaseNotes"));
    // The view does not follow links itself; the handler below passes only http and https links to
    // the desktop.
    setOpenLinks(false);
    setMinimumHeight(180);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
            QDesktopServices::openUrl(url);
    });
}

void ReleaseNotesView::setNotes(const QString &notes, const std::optional<QString> &format)
{
    if (!format || format->compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        setHtml(notes);
    else
        setPlainText(notes.trimmed());
}

// Returns an empty QVariant for every request, so images and other references stay blank.
QVariant ReleaseNotesView::loadResource(int, const QUrl &)
{
    return {};
}

} // namespace vorelo::updates
