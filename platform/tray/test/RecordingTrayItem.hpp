#pragma once
#include "platform/tray/TrayItem.hpp"

#include <QList>

namespace vorelo {

// A tray that records the faces it is given and is shown, labelled and clicked on request.
class RecordingTrayItem final : public TrayItem {
public:
    explicit RecordingTrayItem(bool shown = true, bool labelled = true, QObject *parent = nullptr)
        : TrayItem(parent), shown_(shown), labelled_(labelled)
    {
    }

    void setFace(const TrayFace &face) override { faces << face; }
    bool isShown() const override { return shown_; }
    bool showsLabel() const override { return labelled_; }
    QRect anchor() const override { return anchor_; }
    void setMenu(const QList<TrayMenuEntry> &entries) override { menu = entries; }

    // As if the host changed what it can show.
    void setHost(bool shown, bool labelled)
    {
        shown_ = shown;
        labelled_ = labelled;
        emit hostChanged();
    }
    void click(const QRect &at = {})
    {
        anchor_ = at;
        emit activated();
    }
    // The last face's icon as the host would ask for it.
    QImage icon(QSize size, std::optional<QColor> foreground = std::nullopt) const
    {
        return faces.isEmpty() || !faces.last().icon
                   ? QImage()
                   : faces.last().icon(TrayIconRequest{size, 1, labelled_, foreground});
    }

    QList<TrayFace> faces;
    QList<TrayMenuEntry> menu;

private:
    bool shown_;
    bool labelled_;
    QRect anchor_;
};

} // namespace vorelo
