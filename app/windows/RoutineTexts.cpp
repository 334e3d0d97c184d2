/*
 * Maps the guided-break catalogue's built-in English titles and instructions to the user's
 * language. Routine titles are found by the routine's id in kRoutineTitles. Step titles and
 * instructions are found by comparing the stored English string with the entries of kStepTitles
 * and kStepInstructions. QT_TRANSLATE_NOOP only marks each string for extraction under the
 * "Vorelo" context; the lookup happens at run time by passing the matched entry to text(). When
 * nothing matches, the stored English text comes back unchanged, so routines outside the catalogue
 * still display.
 */
#include "app/windows/RoutineTexts.hpp"

#include "platform/texts/Texts.hpp"

#include <QCoreApplication>
#include <string_view>

namespace vorelo {

namespace {

// One row of the id-keyed table: id is compared with BreakRoutine::id, and on a match title is the
// English source string handed to text().
struct RoutineTitle {
    std::string_view id;
    const char *title;
};

// Routines are matched by id, so a renamed routine keeps its translation.
constexpr RoutineTitle kRoutineTitles[] = {
    {"neck", QT_TRANSLATE_NOOP("Vorelo", "Neck and shoulders")},
    {"wrists", QT_TRANSLATE_NOOP("Vorelo", "Hands and wrists")},
    {"walk", QT_TRANSLATE_NOOP("Vorelo", "Quick walk")},
    {"back", QT_TRANSLATE_NOOP("Vorelo", "Back and hips")},
    {"legs", QT_TRANSLATE_NOOP("Vorelo", "Legs and circulation")},
    {"eyes", QT_TRANSLATE_NOOP("Vorelo", "Eyes and breathing")},
};

// Step titles have no id, so they are keyed by their English text: a step's title must equal an
// entry here character for character to be translated. Order does not matter, because lookUp scans
// the whole array.
constexpr const char *kStepTitles[] = {
    QT_TRANSLATE_NOOP("Vorelo", "Stand up"),
    QT_TRANSLATE_NOOP("Vorelo", "Shoulder rolls"),
    QT_TRANSLATE_NOOP("Vorelo", "Neck tilt"),
    QT_TRANSLATE_NOOP("Vorelo", "Look far away"),
    QT_TRANSLATE_NOOP("Vorelo", "Wrist stretch"),
    QT_TRANSLATE_NOOP("Vorelo", "Make fists"),
    QT_TRANSLATE_NOOP("Vorelo", "Walk"),
    QT_TRANSLATE_NOOP("Vorelo", "Deep breath"),
    QT_TRANSLATE_NOOP("Vorelo", "Reach up"),
    QT_TRANSLATE_NOOP("Vorelo", "Side bend"),
    QT_TRANSLATE_NOOP("Vorelo", "Hip circles"),
    QT_TRANSLATE_NOOP("Vorelo", "Shake it out"),
    QT_TRANSLATE_NOOP("Vorelo", "Calf raises"),
    QT_TRANSLATE_NOOP("Vorelo", "March in place"),
    QT_TRANSLATE_NOOP("Vorelo", "Quad stretch"),
    QT_TRANSLATE_NOOP("Vorelo", "Stand and look away"),
    QT_TRANSLATE_NOOP("Vorelo", "Palming"),
    QT_TRANSLATE_NOOP("Vorelo", "Box breathing"),
};

// Matched exactly like kStepTitles, so one changed character or trailing space in a catalogue
// instruction makes that instruction fall back to English.
constexpr const char *kStepInstructions[] = {
    QT_TRANSLATE_NOOP("Vorelo", "Stand tall, feet hip-width apart, shoulders relaxed."),
    QT_TRANSLATE_NOOP("Vorelo", "Roll your shoulders slowly backwards, big circles."),
    QT_TRANSLATE_NOOP("Vorelo", "Tilt your right ear toward your right shoulder. Breathe. Switch sides halfway."),
    QT_TRANSLATE_NOOP("Vorelo", "Find the farthest thing you can see and focus on it."),
    QT_TRANSLATE_NOOP("Vorelo", "Stand up and shake out your hands."),
    QT_TRANSLATE_NOOP("Vorelo", "Arm straight, palm up; gently pull your fingers back with the other hand. Switch halfway."),
    QT_TRANSLATE_NOOP("Vorelo", "Make a fist, then spread your fingers wide. Repeat slowly."),
    QT_TRANSLATE_NOOP("Vorelo", "Rest your eyes on something far away."),
    QT_TRANSLATE_NOOP("Vorelo", "Walk around: get water, look out a window, take the long way back."),
    QT_TRANSLATE_NOOP("Vorelo", "Before you sit, take three slow breaths."),
    QT_TRANSLATE_NOOP("Vorelo", "Stand, interlace your fingers and reach up high. Lengthen your spine."),
    QT_TRANSLATE_NOOP("Vorelo", "Arms up, lean gently to one side, then the other."),
    QT_TRANSLATE_NOOP("Vorelo", "Hands on hips, make slow circles one way, then the other."),
    QT_TRANSLATE_NOOP("Vorelo", "Shake out your arms and legs."),
    QT_TRANSLATE_NOOP("Vorelo", "Rise up onto your toes and slowly lower. Hold the desk if you need to."),
    QT_TRANSLATE_NOOP("Vorelo", "Lift your knees and march on the spot."),
    QT_TRANSLATE_NOOP("Vorelo", "Hold something steady, bend one knee and hold your ankle behind you. Switch halfway."),
    QT_TRANSLATE_NOOP("Vorelo", "Stand up and look at something at least 20 feet away."),
    QT_TRANSLATE_NOOP("Vorelo", "Close your eyes and cover them gently with your palms. Relax."),
    QT_TRANSLATE_NOOP("Vorelo", "Breathe in for 4, hold for 4, out for 4, hold for 4."),
};

// Linear scan by exact equality. N is deduced from the array reference, so one body serves both
// tables despite their different lengths. On a hit, the table's own entry is passed to text(),
// which is the string marked for translation.
template <size_t N> QString lookUp(const char *const (&table)[N], const std::string &english)
{
    for (const char *key : table)
        if (english == key)
            return text(key);
    // No entry matched: the text is shown as stored.
    return QString::fromStdString(english);
}

} // namespace

// Matches by id, not by title, so the catalogue's English title can change without losing its
// translation.
QString localizedTitle(const tamble::BreakRoutine &routine)
{
    for (const auto &row : kRoutineTitles)
        if (routine.id == row.id)
            return text(row.title);
    // Unknown id: the routine's own title is shown untranslated.
    return QString::fromStdString(routine.title);
}

QString localizedTitle(const tamble::BreakStep &step)
{
    // Translated only when the step's English title is one of kStepTitles.
    return lookUp(kStepTitles, step.title);
}

QString localizedInstruction(const tamble::BreakStep &step)
{
    // Translated only when the instruction is one of kStepInstructions, word for word.
    return lookUp(kStepInstructions, step.instruction);
}

} // namespace vorelo
