#pragma once
#include "updatebanner/UpdateBanner.hpp"

#include <QPointer>
#include <QWidget>
#include <map>

class QHBoxLayout;
class QPushButton;

namespace vorelo {

// The update bar: an icon, a title that shortens itself to the width it gets, and the buttons of
// the offer (What's New, Skip This Version, Later, Install), each with a Ctrl+Alt+Super shortcut.
// What's New opens the release notes in a popup, or the notes page when there is no notes text.
// Every decision goes to the banner.
class UpdateBannerView : public QWidget {
    Q_OBJECT
public:
    explicit UpdateBannerView(UpdateBanner &banner, QWidget *parent = nullptr);
    ~UpdateBannerView() override;

    // Control + Alt + Meta (the Super key on most keyboards), on every button's shortcut.
    static Qt::KeyboardModifiers shortcutModifiers();
    static QString installTitle(const UpdateBanner::Offer &offer);

    QPushButton *button(UpdateBannerAction action) const;
    // Which title is shown: 0 with the current version, 1 without it, 2 the version alone.
    int titleVariant() const;
    bool notesShown() const { return notesPopup_ && notesPopup_->isVisible(); }
    QWidget *notesPopup() const { return notesPopup_; }

    void showWhatsNew();
    // Raises an alert for assistive technologies with the text as the bar's description.
    void announce(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    int iconSize() const;
    QPushButton *makeButton(UpdateBannerAction action, const UpdateBanner::Offer &offer);
    void openNotes(const UpdateBanner::Offer &offer);
    void closeNotes();

    UpdateBanner &banner_;
    QHBoxLayout *layout_;
    QWidget *title_ = nullptr;
    std::map<UpdateBannerAction, QPushButton *> buttons_;
    QPointer<QWidget> notesPopup_;
};

} // namespace vorelo
