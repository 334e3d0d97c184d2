#pragma once
#include <QString>
#include <initializer_list>

namespace vorelo {

// A text of the update bar from the bar's own resource bundle, in the language the bundle resolves
// for the application: the English wording is the key, each "%@" is filled in order.
QString bannerText(const char *key, std::initializer_list<QString> args = {});

} // namespace vorelo
