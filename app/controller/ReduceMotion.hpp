#pragma once

namespace vorelo {

// Whether the desktop asks for fewer animations (GNOME's "enable-animations" turned off). Read once
// per process.
bool reduceMotionPreferred();

} // namespace vorelo
