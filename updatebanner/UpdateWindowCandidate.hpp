#pragma once
#include <QtGlobal>

namespace vorelo {

// A snapshot of one application window, as the bar's rules see it.
struct UpdateWindowCandidate {
    qint64 id = 0; // unique among the application's windows
    bool isVisible = false;
    bool isMiniaturized = false;
    bool isKey = false;         // the active window
    bool isMain = false;        // the active window, when it can be a main window
    bool canBecomeMain = false; // an ordinary application window (not a tool window, popup or tooltip)
    bool isNormalLevel = false; // neither kept above nor below other windows
    bool isSheet = false;       // a window-modal dialog on another window
    bool isPanel = false;       // a tool window or popup, such as the tray panel
    bool isUpdaterWindow = false;
    bool hasTitleBar = false;
    double width = 0;
    double height = 0;

    bool operator==(const UpdateWindowCandidate &) const = default;
};

} // namespace vorelo
