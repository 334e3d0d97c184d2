#include "updatebanner/UpdateBannerTexts.hpp"

namespace vorelo {

QString bannerText(const char *key, std::initializer_list<QString> args)
{
    const QString format = QString::fromUtf8(key);
    QString out;
    auto next = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'@') {
            if (next != args.end())
                out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace vorelo
