// The suite loader against whatever a damaged disk or another program leaves in defaults.json:
// the file is read through the real loader (bounded, non-blocking), and what decodes must encode
// and decode back to the same file, growing with its contents only. An input may ask for its body
// repeated, so that small inputs reach deep nesting and the size bound.
#include "platform/defaults/file/FileDefaults.hpp"
#include "kit/ReminderSettings.hpp"
#include "kit/Stats.hpp"
#include "kit/WidgetSnapshot.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Expansions reach deep nesting (up to this size), or cross the loader's bound, where a file is
// refused before it is read; the sizes between would only slow every run down.
constexpr qint64 largestReadFile = 256 * 1024;
constexpr qint64 largestFile = vorelo::FileDefaults::maxFileBytes + (1 << 20);

// Input: a first byte 'R' with a 3-byte count, then prefix|left#middle#right|suffix: the file is
// the prefix, left count times, the middle, right count times and the suffix ("[##]" nests count
// deep). Anything else is the file as it is.
QByteArray fileFor(const std::uint8_t *data, std::size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size < 4 || raw[0] != 'R')
        return raw;
    const qint64 count = (qint64(data[1]) << 16) | (qint64(data[2]) << 8) | qint64(data[3]);
    const QByteArray rest = raw.mid(4);
    const qsizetype open = rest.indexOf('|');
    const qsizetype close = rest.lastIndexOf('|');
    if (open < 0 || close <= open)
        return raw;
    const QByteArray body = rest.mid(open + 1, close - open - 1);
    const QList<QByteArray> parts = body.split('#');
    const QByteArray left = parts.value(0);
    const QByteArray middle = parts.size() > 2 ? parts.value(1) : QByteArray();
    const QByteArray right = parts.size() > 2 ? parts.value(2) : parts.value(1);
    const qint64 expanded = count * (left.size() + right.size());
    if (body.isEmpty() || expanded > largestFile || (expanded > largestReadFile && expanded <= vorelo::FileDefaults::maxFileBytes))
        return raw;
    QByteArray file = rest.left(open);
    file.reserve(file.size() + count * (left.size() + right.size()) + rest.size());
    for (qint64 i = 0; i < count; ++i)
        file += left;
    file += middle;
    for (qint64 i = 0; i < count; ++i)
        file += right;
    file += rest.mid(close + 1);
    return file;
}

// Durability is not what is fuzzed here: a flush to disk on every run would only make it slow.
class NoFlushCalls final : public vorelo::FileCalls {
public:
    int fsync(int) override { return 0; }
};

QString suitePath()
{
    static QTemporaryDir folder;
    return folder.path() + QStringLiteral("/defaults.json");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qputenv("QT_LOGGING_RULES", "vorelo.defaults.warning=false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file = fileFor(data, size);

    // Files above the bound are refused unread by the loader: only the loader meets them below.
    const auto values = file.size() <= vorelo::FileDefaults::maxFileBytes ? vorelo::FileDefaults::decode(file) : std::nullopt;
    if (values) {
        const QByteArray encoded = vorelo::FileDefaults::encode(*values);
        const auto back = vorelo::FileDefaults::decode(encoded);
        // Compared as text: NaN is a value that never equals itself.
        if (!back || vorelo::FileDefaults::encode(*back) != encoded)
            std::abort();
        // Indentation stays within a few levels: the file grows with its contents.
        if (encoded.size() > 16 * file.size() + 1024)
            std::abort();
        for (const auto &value : *values)
            if (const QByteArray *bytes = std::get_if<QByteArray>(&value)) {
                const std::string text = bytes->toStdString();
                (void)tamble::ReminderSettings::fromJson(text);
                (void)tamble::Stats::fromJson(text);
                (void)tamble::WidgetSnapshot::fromJson(text);
            }
    }

    // The whole loader on a real file, and one change: never a crash, never a hang.
    const QString path = suitePath();
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(file);
        out.close();
        static NoFlushCalls calls;
        vorelo::FileDefaults suite(path, calls);
        suite.set(QStringLiteral("onboarded"), true);
        if (file.size() > vorelo::FileDefaults::maxFileBytes && !suite.saveProblem())
            std::abort(); // a file above the bound is never written over
    }
    // Damaged copies pile up only to the kept few; clear them so each run starts alike.
    for (const QString &name : QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("defaults.json.damaged-*")}))
        QFile::remove(QFileInfo(path).absolutePath() + u'/' + name);
    return 0;
}
