#include "widget/CountdownText.hpp"

#include "platform/fonts/FontStyles.hpp"

#include <QEvent>
#include <algorithm>
#include <cmath>

namespace vorelo {

CountdownText::CountdownText(tamble::Date target, const Clock &clock, QWidget *parent)
    : TickingLabel(parent), target_(target), clock_(clock)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CountdownText::refresh);
    digitsAlign_ = FontStyles::digitsAlign(font());
    refresh();
}

namespace {

// A moment from a damaged record may be absurdly far off; keep the arithmetic in range.
double bounded(double secondsLeft)
{
    constexpr double longest = 1e9;
    if (!(secondsLeft > 0))
        return 0;
    return std::min(secondsLeft, longest);
}

} // namespace

QString CountdownText::format(double secondsLeft)
{
    // Whole seconds rounded up, so "0:00" appears exactly at the moment.
    const auto total = static_cast<long long>(std::ceil(bounded(secondsLeft)));
    const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    const QChar zero(u'0');
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, zero).arg(s, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, zero);
}

void CountdownText::refresh()
{
    const double left = bounded(target_ - clock_.now());
    const QString shown = format(left);
    const bool sameSize = digitsAlign_ && shown.size() == text().size();
    setText(shown);
    if (!sameSize)
        fitText();
    if (left <= 0) {
        timer_.stop();
        return;
    }
    // Wake when the shown second changes: the fraction above the next whole second.
    const double untilChange = left - (std::ceil(left) - 1);
    timer_.start(int(std::ceil(untilChange * 1000)) + 1);
}

void CountdownText::changeEvent(QEvent *event)
{
    TickingLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        digitsAlign_ = FontStyles::digitsAlign(font());
        fitText();
    }
}

void CountdownText::fitText()
{
    // A label's size hint is never below its minimum size: the old size goes first.
    setMinimumSize(0, 0);
    setFixedSize(sizeHint());
}

} // namespace vorelo
