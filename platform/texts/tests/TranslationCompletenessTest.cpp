// Every text the code asks for has a Spanish entry: fails with the list of keys that lack one.
#include "platform/texts/Texts.hpp"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorelo;

namespace {

// The contents of a run of adjacent C string literals, escapes resolved, as UTF-8.
QByteArray literalValue(const QString &literals)
{
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QByteArray out;
    for (auto it = piece.globalMatch(literals); it.hasNext();) {
        const QByteArray raw = it.next().captured(1).toUtf8();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                out += raw[i];
                continue;
            }
            const char e = raw[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
    }
    return out;
}

struct Use {
    QByteArray key;
    QString where;
};

std::vector<Use> textKeys(const QString &root)
{
    // text("...") calls (not members such as label->text()), and keys marked for the check.
    static const QRegularExpression call(
        QStringLiteral(R"re((?:(?<![\w.>])text|QT_TRANSLATE_NOOP\(\s*"Vorelo"\s*,)\(?\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+))re"));
    std::vector<Use> uses;
    for (const char *folder : {"app", "widget", "platform", "bramble", "updatebanner"}) {
        QDirIterator files(root + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.hpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(u"/tests/") || path.contains(u"/test/"))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (auto it = call.globalMatch(source); it.hasNext();) {
                const auto m = it.next();
                const int line = int(source.left(m.capturedStart()).count(u'\n')) + 1;
                uses.push_back({literalValue(m.captured(1)), path.mid(root.size() + 1) + u':' + QString::number(line)});
            }
        }
    }
    return uses;
}

} // namespace

TEST(TranslationCompleteness, EveryTextHasASpanishEntry)
{
    const QString root = qEnvironmentVariable("VORELO_SOURCE_DIR");
    ASSERT_FALSE(root.isEmpty()) << "VORELO_SOURCE_DIR is not set";
    const auto uses = textKeys(root);
    ASSERT_FALSE(uses.empty()) << "no text() calls found under " << root.toStdString();

    std::string missing;
    for (const auto &use : uses)
        if (!hasTranslation(QStringLiteral("es"), use.key.constData()))
            missing += "\n  " + use.where.toStdString() + "  \"" + use.key.toStdString() + "\"";
    EXPECT_TRUE(missing.empty()) << "Texts without a Spanish entry (add them to resources/translations/es/<area>.ts):"
                                 << missing;
}

TEST(TranslationCompleteness, ScannerFindsCallsMarkersAndJoinedLiterals)
{
    QTemporaryDir dir;
    // A fake tree proves the scanner reads what the real check relies on.
    const QString src = dir.path() + QStringLiteral("/app/x");
    QDir().mkpath(src);
    QDir().mkpath(dir.path() + QStringLiteral("/app/tests"));
    QFile f(src + QStringLiteral("/A.cpp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("auto a = text(\"One \\\"quoted\\\"\");\n"
            "auto b = vorelo::text(\"Two %lld\", {n});\n"
            "auto c = label->text();\n"
            "auto d = text(\"Joined \"\n    \"literal\");\n"
            "const char *e = QT_TRANSLATE_NOOP(\"Vorelo\", \"Marked\");\n"
            "auto f = other.text(\"member\");\n");
    f.close();
    QFile t(dir.path() + QStringLiteral("/app/tests/T.cpp"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("text(\"Test only\");\n");
    t.close();

    std::vector<QByteArray> keys;
    for (const auto &use : textKeys(dir.path()))
        keys.push_back(use.key);
    EXPECT_EQ(keys, (std::vector<QByteArray>{"One \"quoted\"", "Two %lld", "Joined literal", "Marked"}));
}
