#pragma once
#include "platform/texts/TextLocale.hpp"

#include <QString>
#include <initializer_list>
#include <variant>
#include <vector>

namespace vorelo {

// An argument for a "%lld" (integer) or "%@" (text) placeholder.
using TextArg = std::variant<qint64, QString>;

// The application's text for an English key, in the user's language, with the placeholders filled
// in order ("%1$lld"-style positions in translations pick their argument by number). Keys without a
// translation come back in English: the key itself, or its Linux wording where the key names a
// place of another desktop.
QString text(const char *key, std::initializer_list<TextArg> args = {});

// text() for a key whose words agree with a count ("%lld eye breaks", "goal met %lld of %lld days"):
// the translation's plural form that the language's rules choose for `count`, the number the noun
// belongs to. Such a key carries plural forms in every language, English included.
QString pluralText(const char *key, qint64 count, std::initializer_list<TextArg> args);

// Fills the placeholders of an already localized format the way text() does.
QString fillPlaceholders(const QString &format, std::initializer_list<TextArg> args);
QString fillPlaceholders(const QString &format, const std::vector<TextArg> &args);

// The locale texts and formats follow; taken from the environment on first use.
TextLocale textLocale();
// Switches texts and formats to another locale (a language we lack falls back to English).
void setTextLocale(const TextLocale &locale);

// Whether the translations of a language hold an entry for the key (the completeness check).
bool hasTranslation(const QString &language, const char *key);

} // namespace vorelo
