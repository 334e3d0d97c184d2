#pragma once

namespace vorelo {

// Whether the desktop asks for fewer animations (GNOME's "enable-animations" turned off). Read once
// per process, in the background: the first call starts the read and answers "no" until the
// desktop has answered, so nothing ever waits for the settings daemon.
bool reduceMotionPreferred();

} // namespace vorelo
