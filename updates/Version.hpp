#pragma once
#include <QString>

namespace vorelo::updates {

// Release versions: dot-separated numbers with an optional pre-release tail, for example "1.4",
// "1.4.2" or "1.5.0-beta.2". They also name folders of the install tree, so the form is strict.
bool isValidVersion(const QString &version);

// Negative, zero or positive as a is older than, the same as or newer than b. Numbers compare as
// numbers, missing numbers count as 0 ("1.4" == "1.4.0"), and a pre-release comes before its release
// ("1.5.0-beta.2" < "1.5.0" < "1.5.1"). Only meaningful for valid versions.
int compareVersions(const QString &a, const QString &b);

} // namespace vorelo::updates
