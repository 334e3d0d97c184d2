#include "platform/texts/Texts.hpp"

#include <QDir>
#include <QTranslator>
#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vorelo {

namespace {

// Every area's translation file for a language, compiled and embedded by the build.
const QString kTranslationsRoot = QStringLiteral(":/vorelo/translations/");
constexpr const char *kContext = "Vorelo";

using Translators = std::vector<std::unique_ptr<QTranslator>>;

struct State {
    std::mutex mutex;
    std::optional<TextLocale> locale;
    std::map<QString, Translators> translators;

    const Translators &load(const QString &language)
    {
        auto it = translators.find(language);
        if (it != translators.end())
            return it->second;
        Translators loaded;
        const QDir folder(kTranslationsRoot + language);
        for (const QString &file : folder.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name)) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(folder.filePath(file)))
                loaded.push_back(std::move(translator));
        }
        return translators.emplace(language, std::move(loaded)).first->second;
    }

    TextLocale current()
    {
        if (!locale)
            locale = TextLocale::fromEnvironment();
        return *locale;
    }
};

State &state()
{
    static State s;
    return s;
}

// n picks a plural form of an entry that has them; -1 for a text without a count.
QString translate(const Translators &translators, const char *key, int n = -1)
{
    for (const auto &t : translators) {
        const QString found = t->translate(kContext, key, nullptr, n);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString argText(const TextArg &a)
{
    if (const auto *n = std::get_if<qint64>(&a))
        return QString::number(*n);
    return std::get<QString>(a);
}

// Fills %lld / %@ in order and %N$lld / %N$@ by position.
QString fill(const QString &format, const std::vector<TextArg> &args)
{
    QString out;
    out.reserve(format.size());
    size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        qsizetype j = i + 1;
        std::optional<size_t> position;
        qsizetype k = j;
        while (k < format.size() && format[k].isDigit())
            ++k;
        if (k > j && k < format.size() && format[k] == u'$') {
            position = format.mid(j, k - j).toULongLong() - 1;
            j = k + 1;
        }
        if (format.mid(j, 3) == u"lld" || format.mid(j, 1) == u"@") {
            const qsizetype len = format.mid(j, 3) == u"lld" ? 3 : 1;
            const size_t index = position ? *position : next++;
            if (index < args.size())
                out += argText(args[index]);
            i = j + len - 1;
        } else if (format.mid(j, 1) == u"%") {
            out += u'%';
            i = j;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Qt's plural rules take an int and read -1 as "no count": the size of a count, its last digits
// kept where it does not fit, since some languages' rules look at those.
int pluralCount(qint64 count)
{
    const quint64 size = count < 0 ? 0 - quint64(count) : quint64(count);
    return int(size <= quint64(INT_MAX) ? size : 1'000'000'000 + size % 1'000'000);
}

QString localized(const char *key, int n, const std::vector<TextArg> &args)
{
    QString format;
    {
        State &s = state();
        std::lock_guard lock(s.mutex);
        const TextLocale locale = s.current();
        format = translate(s.load(locale.language), key, n);
        // The English table words the few keys that name another desktop's places for Linux, and
        // gives the English plural forms; a language without its own entry falls back to it rather
        // than to the key.
        if (format.isEmpty() && locale.language != u"en")
            format = translate(s.load(QStringLiteral("en")), key, n);
    }
    if (format.isEmpty())
        format = QString::fromUtf8(key);
    return fill(format, args);
}

} // namespace

QString text(const char *key, std::initializer_list<TextArg> args)
{
    return localized(key, -1, std::vector<TextArg>(args));
}

QString pluralText(const char *key, qint64 count, std::initializer_list<TextArg> args)
{
    return localized(key, pluralCount(count), std::vector<TextArg>(args));
}

QString fillPlaceholders(const QString &format, std::initializer_list<TextArg> args)
{
    return fill(format, std::vector<TextArg>(args));
}

QString fillPlaceholders(const QString &format, const std::vector<TextArg> &args)
{
    return fill(format, args);
}

TextLocale textLocale()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.current();
}

void setTextLocale(const TextLocale &locale)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    TextLocale chosen = locale;
    if (!TextLocale::languages().contains(chosen.language))
        chosen.language = QStringLiteral("en");
    s.locale = chosen;
}

bool hasTranslation(const QString &language, const char *key)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return !translate(s.load(language), key).isEmpty();
}

} // namespace vorelo
