#pragma once
#include "bramble/MoreAppsConfig.hpp"
#include "bramble/MoreAppsEntry.hpp"
#include "platform/urlschemes/SchemeHandlers.hpp"

#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace bramble {

class MoreAppsList;
class MoreAppsRow;
class SeeAllMacAppsRow;

// The catalogue: one grouped section with a row per listed app, the see-all row for direct builds,
// and a footer saying where links open. Each time it comes on screen the list refreshes and the
// desktop is asked again whether it has a software centre.
class MoreAppsListView : public QWidget {
    Q_OBJECT
public:
    // Opens a link (the desktop's handler by default).
    using OpenURL = std::function<void(const QUrl &)>;

    // With the standard loader and the process's memo.
    explicit MoreAppsListView(const MoreAppsConfig &config, QWidget *parent = nullptr);
    // With a ready list, which the view takes.
    explicit MoreAppsListView(MoreAppsList *list, QWidget *parent = nullptr);

    MoreAppsList &list() const { return *list_; }
    void setOpenURL(OpenURL open) { openURL_ = std::move(open); }
    // Asks whether the desktop opens links of a scheme in an application; the desktop's own lookup
    // by default. App Store entries open in the software centre ("appstream:") when it does.
    using SchemeLookup = std::function<void(const QString &scheme, QObject *context, vorelo::SchemeHandlerAnswer answer)>;
    void setSchemeLookup(SchemeLookup lookup) { schemeLookup_ = std::move(lookup); }

    // A row for the entry, or none when its link cannot be formed.
    MoreAppsRow *row(const MoreAppsEntry &entry);
    QString footerText() const;
    static QString accessibilityLabel(const MoreAppsEntry &entry);
    // What opening the entry's row opens: its link, or its software-centre page.
    std::optional<QUrl> target(const MoreAppsEntry &entry) const;

    static QString title();
    static QString menuTitle();
    static QString madeBy(const QString &appName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void open(const QUrl &url);

    MoreAppsList *list_;
    OpenURL openURL_;
    SchemeLookup schemeLookup_;
    // The last answer about "appstream:" links; none until the first comes.
    bool softwareCentre_ = false;
    QWidget *group_;
    QVBoxLayout *rows_;
    QLabel *footer_;
};

} // namespace bramble
