#pragma once
#include <QTextBrowser>

namespace vorelo::updates {

// Release notes as the feed gives them, HTML or plain text. It loads nothing (no images, no local
// files) and opens only web links, in the browser.
class ReleaseNotesView : public QTextBrowser {
    Q_OBJECT
public:
    explicit ReleaseNotesView(QWidget *parent = nullptr);

    // format "html" (or none) shows HTML; any other format shows the text as written.
    void setNotes(const QString &notes, const std::optional<QString> &format);

    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace vorelo::updates
