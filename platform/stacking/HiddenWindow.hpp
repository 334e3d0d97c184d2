#pragma once
#include <functional>

class QHideEvent;
class QWidget;

namespace vorelo {

// For a window kept for the session and hidden between shows: call from its hideEvent, with
// `release` destroying its window-system window (QWidget::destroy, which only the window itself may
// call). Once the event loop turns, runs it if the program still hides the window (minimised, or
// shown again meanwhile, it keeps everything), so a hidden window holds no window-system window and
// no pixels; the next show makes both again.
void releaseWhenHidden(QWidget &window, const QHideEvent &event, std::function<void()> release);

} // namespace vorelo
