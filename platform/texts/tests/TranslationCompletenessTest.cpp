// Every text the code asks for has a Spanish entry, and a text with a count has plural forms in
// every language: fails with the list of keys that lack them.
#include "platform/texts/Texts.hpp"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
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
    bool plural = false; // asked for with a count through pluralText()
};

std::vector<Use> textKeys(const QString &root)
{
    // text("...") and pluralText("...") calls (not members such as label->text()), and keys marked
    // for the check.
    static const QRegularExpression call(QStringLiteral(
        R"re((?:(?<![\w.>])(text|pluralText)|QT_TRANSLATE_NOOP\(\s*"Vorelo"\s*,)\(?\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+))re"));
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
                uses.push_back({literalValue(m.captured(2)), path.mid(root.size() + 1) + u':' + QString::number(line),
                                m.captured(1) == u"pluralText"});
            }
        }
    }
    return uses;
}

// The keys a language's translation files give plural forms.
QSet<QByteArray> pluralKeys(const QString &root, const QString &language)
{
    QSet<QByteArray> keys;
    QDirIterator files(root + QStringLiteral("/resources/translations/") + language, {QStringLiteral("*.ts")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        bool numerus = false;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"message")
                numerus = xml.attributes().value(QStringLiteral("numerus")) == u"yes";
            else if (xml.name() == u"source" && numerus)
                keys.insert(xml.readElementText().toUtf8());
        }
        EXPECT_FALSE(xml.hasError()) << file.fileName().toStdString() << ": " << xml.errorString().toStdString();
    }
    return keys;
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

// A text asked for with a count needs plural forms in both languages (English has no other source
// for its singular); one asked for without a count must have none, or it would read as the
// singular whatever the number.
TEST(TranslationCompleteness, TextsWithACountAndOnlyThoseHavePluralForms)
{
    const QString root = qEnvironmentVariable("VORELO_SOURCE_DIR");
    ASSERT_FALSE(root.isEmpty()) << "VORELO_SOURCE_DIR is not set";
    const auto uses = textKeys(root);
    std::string wrong;
    for (const QString &language : TextLocale::languages()) {
        const QSet<QByteArray> plural = pluralKeys(root, language);
        ASSERT_FALSE(plural.isEmpty()) << language.toStdString();
        for (const auto &use : uses)
            if (use.plural != plural.contains(use.key))
                wrong += "\n  " + language.toStdString() + "  " + use.where.toStdString() + "  \"" + use.key.toStdString() +
                         (use.plural ? "\" has no plural forms" : "\" has plural forms but is asked for without a count");
    }
    EXPECT_TRUE(wrong.empty()) << "Texts whose plural forms do not match the call (pluralText() with numerus=\"yes\" "
                                  "entries in resources/translations/<language>/<area>.ts, text() without):"
                               << wrong;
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
            "auto f = other.text(\"member\");\n"
            "auto g = pluralText(\"%lld days\", n, {n});\n");
    f.close();
    QFile t(dir.path() + QStringLiteral("/app/tests/T.cpp"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("text(\"Test only\");\n");
    t.close();

    std::vector<std::pair<QByteArray, bool>> keys;
    for (const auto &use : textKeys(dir.path()))
        keys.emplace_back(use.key, use.plural);
    EXPECT_EQ(keys, (std::vector<std::pair<QByteArray, bool>>{{"One \"quoted\"", false},
                                                              {"Two %lld", false},
                                                              {"Joined literal", false},
                                                              {"Marked", false},
                                                              {"%lld days", true}}));
}
