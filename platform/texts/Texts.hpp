#pragma once
#include <QString>
#include <initializer_list>
#include <variant>

namespace vorelo {

// An argument for a "%lld" (integer) or "%@" (text) placeholder.
using TextArg = std::variant<qint64, QString>;

// The application's text for an English key, in the user's language, with the placeholders filled
// in order ("%1$lld"-style positions in translations pick their argument by number).
QString text(const char *key, std::initializer_list<TextArg> args = {});

} // namespace vorelo
