#pragma once
#include "bramble/MoreAppsConfig.hpp"

#include <QWidget>

namespace bramble {

class MoreAppsListView;

// The application's "More Mac Apps" window: made on first show and kept for the life of the
// process, so closing it only hides it and the list keeps its state. While hidden it gives back its
// window-system window and the pixels drawn for it; the next show makes them again.
class MoreAppsView : public QWidget {
    Q_OBJECT
public:
    // This application as the catalogue knows it.
    static const MoreAppsConfig &config();

    // Shows the one window, centred the first time, and brings it to the front.
    static MoreAppsView &show();
    // The window once shown; none before.
    static MoreAppsView *window();

    MoreAppsListView &listView() const { return *list_; }

    static constexpr int width = 440;
    static constexpr int height = 400;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    MoreAppsView();

    MoreAppsListView *list_;
};

} // namespace bramble
