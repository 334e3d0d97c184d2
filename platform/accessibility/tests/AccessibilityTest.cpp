/*
 * Tests the accessibility helpers through AccessibilityEvents, a test-support recorder whose
 * events, announcements and renames the tests read. The tests cover announcements and their
 * alerts, sentence joining, names and descriptions that are told only when they change, hidden
 * decorations, captions read as links, and TickingLabel, which keeps its text without being
 * renamed.
 */
#include "platform/accessibility/Accessibility.hpp"
#include "platform/accessibility/TickingLabel.hpp"
#include "tests/support/AccessibilityCheck.hpp"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vorelo {
namespace {

using testing::AccessibilityEvents;

// Counts the recorded events of one type raised for one object; each comparison adds 0 or 1.
int count(const AccessibilityEvents &heard, QAccessible::Event type, const QObject *object)
{
    int n = 0;
    for (const auto &e : heard.events)
        n += e.type == type && e.object == object;
    return n;
}

TEST(Announce, ShowsOneNotificationWithTheTextAndAlertsOnTheSource)
{
    QWidget window;
    AccessibilityEvents heard;
    // Two announcements give both texts, in order, and each raises an alert on the window.
    accessibility::announce(&window, QStringLiteral("Rest your eyes"));
    accessibility::announce(&window, QStringLiteral("Eye break finished"));
    EXPECT_EQ(heard.announcements(), (QStringList{"Rest your eyes", "Eye break finished"}));
    EXPECT_EQ(count(heard, QAccessible::Alert, &window), 2);

    // The notification belongs to the application, so it outlives the window that raised it.
    const auto shown = std::find_if(heard.events.rbegin(), heard.events.rend(),
                                    [](const auto &e) { return e.role == QAccessible::Notification; });
    ASSERT_NE(shown, heard.events.rend());
    // The notification element has no QObject of its own, so the recorded event names no object.
    EXPECT_TRUE(shown->object.isNull());
}

TEST(Announce, NothingWhileNoAssistiveTechnologyListens)
{
    QWidget window;
    // This call is made before any recorder exists; the empty text that follows is skipped even
    // while one listens, so nothing is recorded.
    accessibility::announce(&window, QStringLiteral("unheard"));
    AccessibilityEvents heard;
    accessibility::announce(&window, QString());
    EXPECT_TRUE(heard.events.empty());
}

TEST(Sentences, EachPartEndsBeforeTheNextBegins)
{
    struct Case {
        QStringList parts;
        QString said;
    };
    // The cases cover closing punctuation that is kept, periods added between parts, trimming,
    // dropping an empty part, and an empty list that gives "".
    const Case cases[] = {
        {{"Rest your eyes", "Look far away."}, "Rest your eyes. Look far away."},
        {{"Step 2 of 3", "Reach up", "Stand tall."}, "Step 2 of 3. Reach up. Stand tall."},
        {{"Ready?", " Go "}, "Ready? Go"},
        {{"Time for a break", ""}, "Time for a break"},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(accessibility::sentences(c.parts), c.said) << c.parts.join(u'|').toStdString();
}

TEST(NamesAndDescriptions, AreToldOnlyWhenTheyChange)
{
    QLabel label;
    AccessibilityEvents heard;
    // The repeated name is set only once, so two renames are heard for three calls.
    for (const char *name : {"3 more to reach today's goal", "3 more to reach today's goal", "Goal reached today"})
        accessibility::setName(&label, QString::fromUtf8(name));
    for (const char *description : {"Daily goal: 8 breaks", "Daily goal: 8 breaks"})
        accessibility::setDescription(&label, QString::fromUtf8(description));
    EXPECT_EQ(heard.renames(), (QStringList{"QLabel#: 3 more to reach today's goal", "QLabel#: Goal reached today"}));
    EXPECT_EQ(count(heard, QAccessible::DescriptionChanged, &label), 1);
}

TEST(Decoration, IsAPictureAssistiveTechnologiesPassOver)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *symbol = new QLabel(&window);
    // An unnamed picture is first reported as one problem; after hideDecoration it is reported no
    // more.
    symbol->setPixmap(QPixmap(16, 16));
    layout->addWidget(symbol);
    window.show();
    EXPECT_EQ(testing::accessibilityProblems(window).size(), 1) << "an unnamed picture is found";

    accessibility::hideDecoration(symbol);
    // Queried after hideDecoration, the element is the one rebuilt by the factory: a Graphic, and
    // hidden.
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(symbol);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(accessibility::isHidden(*element));
    EXPECT_EQ(element->role(), QAccessible::Graphic);
    EXPECT_TRUE(testing::accessibilityProblems(window).isEmpty());
}

TEST(Link, ACaptionIsReadAndPressedAsTheLinkItHolds)
{
    QLabel caption;
    caption.setTextFormat(Qt::RichText);
    caption.setText(QStringLiteral("Do Not Disturb can pause it: <a href=\"focus-filter\">Do Not Disturb filter</a>."));
    // The link flags leave the caption focusable, which the element's state reports.
    caption.setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    accessibility::presentAsLink(&caption, QStringLiteral("Do Not Disturb filter"), QStringLiteral("focus-filter"));
    QStringList opened;
    QObject::connect(&caption, &QLabel::linkActivated, [&](const QString &href) { opened << href; });

    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&caption);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Link);
    EXPECT_EQ(element->text(QAccessible::Name), "Do Not Disturb filter");
    EXPECT_EQ(element->text(QAccessible::Description), "Do Not Disturb can pause it: Do Not Disturb filter.");
    EXPECT_TRUE(element->state().focusable);
    ASSERT_NE(element->actionInterface(), nullptr);
    // Pressing through the action interface emits linkActivated with the stored href.
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, QStringList{"focus-filter"});
}

TEST(TickingLabel, IsReadWithItsTextButNeverRenamed)
{
    AccessibilityEvents heard; // listening from before it exists, as a screen reader may be
    TickingLabel countdown;
    countdown.setText(QStringLiteral("44:30"));
    countdown.show();
    // Events from construction, the first text and show are cleared, so only the ticks that follow
    // are checked.
    heard.events.clear();
    for (const char *shown : {"44:29", "44:28", "44:27"})
        countdown.setText(QString::fromUtf8(shown));
    EXPECT_TRUE(heard.renames().isEmpty()) << heard.renames().join(u'\n').toStdString();
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&countdown);
    ASSERT_NE(element, nullptr);
    // The Name follows the current text even though no rename was heard.
    EXPECT_EQ(element->text(QAccessible::Name), "44:27");
    EXPECT_EQ(element->role(), QAccessible::StaticText);
}

} // namespace
} // namespace vorelo
