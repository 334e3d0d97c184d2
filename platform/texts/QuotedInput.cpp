#include "platform/texts/QuotedInput.hpp"

#include <QStringView>

namespace vorelo {

namespace {

bool mustEscape(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true; // C0 and C1 controls, DEL
    switch (c) {
    case 0x061c:          // Arabic letter mark
    case 0x200e:          // left-to-right mark
    case 0x200f:          // right-to-left mark
    case 0x2028:          // line separator
    case 0x2029:          // paragraph separator
        return true;
    default:
        break;
    }
    return (c >= 0x202a && c <= 0x202e) // embeddings and overrides
           || (c >= 0x2066 && c <= 0x2069) // isolates
           || (c >= 0xd800 && c <= 0xdfff); // a surrogate without its pair
}

} // namespace

QString quotedInput(const QString &input)
{
    QString out;
    qsizetype shown = 0;
    qsizetype i = 0;
    while (i < input.size()) {
        if (shown == quotedInputLength) {
            out += QChar(0x2026);
            break;
        }
        char32_t c = input[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < input.size() && input[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(input[i], input[i + 1]);
            width = 2;
        }
        if (mustEscape(c))
            out += QStringLiteral("\\u{%1}").arg(QString::number(uint(c), 16).toUpper());
        else
            out += QStringView(input).mid(i, width);
        i += width;
        ++shown;
    }
    return out;
}

} // namespace vorelo
