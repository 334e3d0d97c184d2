#pragma once
#include "bramble/MoreAppsConfig.hpp"
#include "bramble/MoreAppsEntry.hpp"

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
// and a footer saying where links open. Each time it comes on screen the list refreshes.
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
    // Decides whether App Store links open in the desktop's software centre ("appstream:").
    void setSoftwareCentreAvailable(std::function<bool()> available) { softwareCentre_ = std::move(available); }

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
    std::function<bool()> softwareCentre_;
    QWidget *group_;
    QVBoxLayout *rows_;
    QLabel *footer_;
};

} // namespace bramble
