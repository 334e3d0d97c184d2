/*
 * Holds the fixed catalogue of six guided breaks, built once on first use of all(), and steps
 * through it in catalogue order with next(). Each routine's step seconds add up to 60, for example
 * neck 10+15+20+15 and walk 50+10, which matches the one-minute length the routine type describes.
 * Callers get references into one static vector, so a returned routine stays valid for the rest of
 * the program.
 */
#include "kit/BreakRoutines.hpp"

namespace tamble {

const std::vector<BreakRoutine> &BreakRoutines::all()
{
    // Function-local static: built on the first call, then every call returns the same vector, so
    // the order here is the rotation order next() follows.
    static const std::vector<BreakRoutine> routines{
        {"neck",
         "Neck and shoulders",
         {
             {"Stand up", "Stand tall, feet hip-width apart, shoulders relaxed.", 10, "figure.stand"},
             {"Shoulder rolls", "Roll your shoulders slowly backwards, big circles.", 15, "arrow.clockwise"},
             {"Neck tilt", "Tilt your right ear toward your right shoulder. Breathe. Switch sides halfway.", 20, "person.fill"},
             {"Look far away", "Find the farthest thing you can see and focus on it.", 15, "eye"},
         }},
        {"wrists",
         "Hands and wrists",
         {
             {"Stand up", "Stand up and shake out your hands.", 10, "figure.stand"},
             {"Wrist stretch", "Arm straight, palm up; gently pull your fingers back with the other hand. Switch halfway.", 20,
              "hand.raised"},
             {"Make fists", "Make a fist, then spread your fingers wide. Repeat slowly.", 15, "hand.raised.fingers.spread"},
             {"Look far away", "Rest your eyes on something far away.", 15, "eye"},
         }},
        {"walk",
         "Quick walk",
         {
             {"Walk", "Walk around: get water, look out a window, take the long way back.", 50, "figure.walk"},
             {"Deep breath", "Before you sit, take three slow breaths.", 10, "wind"},
         }},
        {"back",
         "Back and hips",
         {
             {"Reach up", "Stand, interlace your fingers and reach up high. Lengthen your spine.", 15, "figure.arms.open"},
             {"Side bend", "Arms up, lean gently to one side, then the other.", 20, "arrow.left.and.right"},
             {"Hip circles", "Hands on hips, make slow circles one way, then the other.", 15, "circle.dashed"},
             {"Shake it out", "Shake out your arms and legs.", 10, "figure.walk"},
         }},
        {"legs",
         "Legs and circulation",
         {
             {"Calf raises", "Rise up onto your toes and slowly lower. Hold the desk if you need to.", 20, "arrow.up.and.down"},
             {"March in place", "Lift your knees and march on the spot.", 20, "figure.walk"},
             {"Quad stretch", "Hold something steady, bend one knee and hold your ankle behind you. Switch halfway.", 20,
              "figure.stand"},
         }},
        {"eyes",
         "Eyes and breathing",
         {
             {"Stand and look away", "Stand up and look at something at least 20 feet away.", 20, "eye"},
             {"Palming", "Close your eyes and cover them gently with your palms. Relax.", 20, "eye.slash"},
             {"Box breathing", "Breathe in for 4, hold for 4, out for 4, hold for 4.", 20, "square"},
         }},
    };
    return routines;
}

// Looks the id up by linear search and returns the following entry, wrapping modulo the catalogue
// size.
const BreakRoutine &BreakRoutines::next(std::optional<std::string_view> after)
{
    const std::vector<BreakRoutine> &routines = all();
    if (after) {
        // The first routine whose id matches wins; with after = "eyes" (index 5 of 6), (5 + 1) % 6
        // = 0 gives "neck".
        for (std::size_t i = 0; i < routines.size(); ++i) {
            if (routines[i].id == *after)
                return routines[(i + 1) % routines.size()];
        }
    }
    // Reached for no id and for an id not in the catalogue, so a stale stored id restarts the
    // rotation.
    return routines.front();
}

} // namespace tamble
