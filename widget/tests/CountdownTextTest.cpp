/*
 * Tests CountdownText against a manual clock: how its static format turns seconds left into text,
 * how refresh moves the text down and stops counting once the moment has passed, and how the
 * widget behaves inside a layout. There, a new second of the same length must cause no layout pass
 * when digits share one width, while a shorter text or a new font must change the widget's size so
 * it still fits.
 */
#include "platform/clock/test/ManualClock.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "widget/CountdownText.hpp"

#include <QApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vorelo {
namespace {

TEST(CountdownText, FormatsWholeSecondsRoundedUp)
{
    // Each value is rounded up to the next whole second before formatting: 1379.5 becomes 1380,
    // which is 23:00, and 0.4 becomes 1. Zero and negative values show 0:00, and from an hour on
    // the minutes take two digits, so 3723 reads 1:02:03.
    const struct {
        double left;
        const char *text;
    } cases[] = {
        {1380, "23:00"}, {1379.5, "23:00"}, {1379, "22:59"}, {59.2, "1:00"}, {0.4, "0:01"},
        {0, "0:00"},     {-12, "0:00"},     {3723, "1:02:03"}, {36000, "10:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountdownText::format(c.left), c.text) << c.left;
    // A far-off moment from a hostile record must not overflow.
    EXPECT_FALSE(CountdownText::format(1e300).isEmpty());
}

TEST(CountdownText, CountsDownAndStopsAtTheMoment)
{
    ManualClock clock(tamble::Date(1000));
    // The moment is 100 seconds ahead, so the text starts at 1:40.
    CountdownText countdown(clock.now() + 100, clock);
    EXPECT_EQ(countdown.text(), "1:40");
    EXPECT_TRUE(countdown.isCounting());

    // After 40.5 seconds, 59.5 remain; they round up to 60 and read 1:00.
    clock.advance(40.5);
    countdown.refresh();
    EXPECT_EQ(countdown.text(), "1:00");

    // Another 60 seconds puts the moment half a second in the past, so the text stops at 0:00.
    clock.advance(60);
    countdown.refresh();
    EXPECT_EQ(countdown.text(), "0:00");
    EXPECT_FALSE(countdown.isCounting()) << "no more work once the moment has come";
}

// Counts the layout passes a widget is asked for.
class LayoutRequests : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds one for each LayoutRequest and returns false, so the widget still receives every
        // event.
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

TEST(CountdownText, ASecondRepaintsTheTextAloneAndTheSizeFollowsItsLength)
{
    ManualClock clock(tamble::Date(1000));
    QWidget card;
    auto *column = new QVBoxLayout(&card);
    // The moment is half a second past a whole count, so the first text is 601 seconds, 10:01, and
    // each later second stays 0.5 short of rounding down.
    auto *countdown = new CountdownText(clock.now() + 600.5, clock, &card);
    countdown->setFont(FontStyles::font(TextStyle::body, {FontWeight::semibold, FontDesign::rounded, true}));
    column->addWidget(countdown, 0, Qt::AlignLeading);
    card.show();
    QApplication::processEvents();
    ASSERT_EQ(countdown->text(), "10:01");
    // fits checks that the layout gave the widget at least the width its own size hint asks for
    // with the current text and font.
    const auto fits = [&] { return countdown->width() >= countdown->sizeHint().width(); };
    EXPECT_TRUE(fits()) << "fitted to the font set after it was made";

    // The filter is installed only now, so the passes of the first show are not counted.
    LayoutRequests layouts;
    card.installEventFilter(&layouts);
    const QSize fiveCharacters = countdown->size();
    clock.advance(1);
    countdown->refresh();
    QApplication::processEvents();
    EXPECT_EQ(countdown->text(), "10:00");
    // Only when the font's digits share one width does a text of the same length surely need the
    // same width, so only then is no layout pass required.
    if (FontStyles::digitsAlign(countdown->font())) {
        EXPECT_EQ(layouts.count, 0) << "a new second of the same length lays nothing out";
    }
    EXPECT_TRUE(fits());

    // 598.5 seconds round up to 599, which reads 9:59, one character fewer than 10:00.
    clock.advance(1);
    countdown->refresh();
    QApplication::processEvents();
    EXPECT_EQ(countdown->text(), "9:59");
    EXPECT_LT(countdown->width(), fiveCharacters.width()) << "a digit fewer, a narrower text";
    EXPECT_TRUE(fits());

    // Doubling the point size brings a new size hint, and the layout must honour it.
    QFont larger = countdown->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    countdown->setFont(larger);
    QApplication::processEvents();
    EXPECT_TRUE(fits()) << "a new font fits the text again";
}

} // namespace
} // namespace vorelo
