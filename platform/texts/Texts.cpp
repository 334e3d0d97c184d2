#include "platform/texts/Texts.hpp"

#include <QCoreApplication>
#include <vector>

namespace vorelo {

namespace {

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

} // namespace

QString text(const char *key, std::initializer_list<TextArg> args)
{
    const QString format = QCoreApplication::translate("Vorelo", key);
    return fill(format, std::vector<TextArg>(args));
}

} // namespace vorelo
