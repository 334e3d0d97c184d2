// Rewrites one suite as fast as it can until it is killed. Each state n is a JSON record whose
// filler is derived from n, so a reader can tell a whole state from a mix of two.
#include "platform/defaults/file/FileDefaults.hpp"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    vorelo::FileDefaults suite(QString::fromLocal8Bit(argv[1]));
    // Carry on from the state a killed predecessor left.
    qint64 n = QJsonDocument::fromJson(suite.data(QStringLiteral("state")).value_or(QByteArray()))
                   .object()
                   .value(QStringLiteral("n"))
                   .toInteger();
    bool announced = false;
    for (;;) {
        ++n;
        const QJsonObject record{{"n", n}, {"fill", QString(int(n % 97) * 300, QChar(char16_t(u'a' + n % 26)))}};
        // One write per state: the counter travels inside the record.
        suite.set(QStringLiteral("state"), QJsonDocument(record).toJson(QJsonDocument::Compact));
        if (!announced) {
            std::printf("ready\n");
            std::fflush(stdout);
            announced = true;
        }
    }
}
