#include "platform/defaults/file/FileDefaults.hpp"

#include "kit/JsonFields.hpp"
#include "platform/defaults/file/AtomicFile.hpp"
#include "platform/files/RegularFile.hpp"
#include "platform/texts/Texts.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDefaults, "vorelo.defaults")

namespace vorelo {

namespace {

using Json = nlohmann::json;

// The value tags of the file format: each entry is {"<tag>": <value>}.
constexpr const char *kBool = "bool";
constexpr const char *kInteger = "integer";
constexpr const char *kDouble = "double";
constexpr const char *kString = "string";
constexpr const char *kDate = "date";
constexpr const char *kData = "data";          // bytes in base64
constexpr const char *kDataJson = "data.json"; // bytes that are JSON, kept readable
constexpr const char *kDataText = "data.text"; // bytes that are UTF-8 text

// The file wraps each value in two levels of its own: the suite object and the value's tag.
constexpr int suiteLevels = 2;
// Entries nesting at most this deep are written indented, a line per value, for a person to read;
// deeper ones on one line, so the file grows with its contents and never with the square of their
// depth. Our records are written indented: statistics are the deepest, at four levels with the tag.
constexpr int indentedEntryDepth = 4;

// XDG base folders: the variable when it holds an absolute path, else the HOME-relative default.
QString xdgFolder(const char *variable, const char *homeRelative)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + u'/' + QLatin1String(homeRelative);
}

// JSON has no NaN or infinity; they are kept as text.
Json encodeDouble(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "inf" : "-inf";
    return d;
}

std::optional<double> decodeDouble(const Json &j)
{
    if (j.is_number())
        return j.get<double>();
    if (j.is_string()) {
        const auto &s = j.get_ref<const std::string &>();
        if (s == "nan")
            return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf")
            return std::numeric_limits<double>::infinity();
        if (s == "-inf")
            return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 megabytes(qint64 bytes)
{
    return bytes / (1024 * 1024);
}

Json encodeData(const QByteArray &bytes)
{
    const std::string raw = bytes.toStdString();
    // JSON records stay readable in the file, as long as they come back byte for byte. Deeper
    // nesting than a record may have is kept as text: its readers take it for damage.
    const Json parsed = tamble::json::parse(raw);
    if (!parsed.is_discarded()) {
        try {
            if (parsed.dump() == raw)
                return Json{{kDataJson, parsed}};
        } catch (const Json::exception &) {
        }
    }
    if (QString::fromUtf8(bytes).toUtf8() == bytes) {
        try {
            Json text = raw;
            (void)text.dump();
            return Json{{kDataText, std::move(text)}};
        } catch (const Json::exception &) {
        }
    }
    return Json{{kData, bytes.toBase64().toStdString()}};
}

Json encodeValue(const DefaultsValue &value)
{
    struct Visitor {
        Json operator()(bool b) const { return {{kBool, b}}; }
        Json operator()(qint64 i) const { return {{kInteger, std::int64_t(i)}}; }
        Json operator()(double d) const { return {{kDouble, encodeDouble(d)}}; }
        Json operator()(const QString &s) const { return {{kString, s.toStdString()}}; }
        Json operator()(tamble::Date d) const { return {{kDate, encodeDouble(d.seconds)}}; }
        Json operator()(const QByteArray &b) const { return encodeData(b); }
    };
    return std::visit(Visitor{}, value);
}

std::optional<DefaultsValue> decodeValue(const Json &entry)
{
    if (!entry.is_object() || entry.size() != 1)
        return std::nullopt;
    const std::string &tag = entry.begin().key();
    const Json &v = entry.begin().value();
    if (tag == kBool && v.is_boolean())
        return v.get<bool>();
    if (tag == kInteger && v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v.get<std::int64_t>());
    }
    if (tag == kDouble)
        if (const auto d = decodeDouble(v))
            return *d;
    if (tag == kString && v.is_string())
        return QString::fromStdString(v.get<std::string>());
    if (tag == kDate)
        if (const auto d = decodeDouble(v))
            return tamble::Date(*d);
    if (tag == kDataJson)
        return QByteArray::fromStdString(v.dump());
    if (tag == kDataText && v.is_string())
        return QByteArray::fromStdString(v.get<std::string>());
    if (tag == kData && v.is_string()) {
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(v.get<std::string>()),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return *decoded;
    }
    return std::nullopt;
}

} // namespace

FileDefaults::FileDefaults(const QString &path, QObject *parent) : FileDefaults(path, FileCalls::system(), parent) {}

FileDefaults::FileDefaults(const QString &path, FileCalls &calls, QObject *parent)
    : Defaults(parent), path_(path), calls_(calls)
{
    retry_.setInterval(retryMs);
    connect(&retry_, &QTimer::timeout, this, &FileDefaults::retrySave);
    if (path_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    removeStaleTemporaryFiles(path_);
    load(false);
    watcher_ = new QFileSystemWatcher(this);
    const auto reload = [this] {
        load(true);
        watch();
    };
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, reload);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, reload);
    watch();
}

FileDefaults::~FileDefaults() = default;

QString FileDefaults::standardPath()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/vorelo/defaults.json");
}

QString FileDefaults::groupPath(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    if (!plain.match(name).hasMatch())
        return {};
    return xdgFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/vorelo/groups/") + name +
           QStringLiteral(".json");
}

std::unique_ptr<FileDefaults> FileDefaults::standard(QObject *parent)
{
    return std::make_unique<FileDefaults>(standardPath(), parent);
}

std::unique_ptr<FileDefaults> FileDefaults::group(const QString &name, QObject *parent)
{
    const QString path = groupPath(name);
    if (path.isEmpty())
        qCWarning(lcDefaults) << "Group name" << name << "is not a plain file name; its suite is kept in memory only";
    return std::make_unique<FileDefaults>(path, parent);
}

std::optional<DefaultsValue> FileDefaults::value(const QString &key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return *it;
}

void FileDefaults::set(const QString &key, const DefaultsValue &value)
{
    const auto it = values_.find(key);
    if (it != values_.end() && *it == value)
        return;
    values_.insert(key, value);
    pending_.insert(key, value);
    save();
}

void FileDefaults::remove(const QString &key)
{
    if (values_.remove(key) == 0)
        return;
    pending_.insert(key, std::nullopt);
    save();
}

QByteArray FileDefaults::encode(const QMap<QString, DefaultsValue> &values)
{
    if (values.isEmpty())
        return "{}\n";
    std::string out = "{";
    for (auto it = values.begin(); it != values.end(); ++it) {
        const Json entry = encodeValue(it.value());
        std::string text = entry.dump();
        if (tamble::json::nestingDepth(text, indentedEntryDepth) <= indentedEntryDepth) {
            // Indented one level more than dump() knows: the entry sits inside the suite object.
            text.clear();
            for (const char c : entry.dump(2)) {
                text += c;
                if (c == '\n')
                    text += "  ";
            }
        }
        out += it == values.begin() ? "\n  " : ",\n  ";
        out += Json(it.key().toStdString()).dump() + ": " + text;
    }
    out += "\n}\n";
    return QByteArray::fromStdString(out);
}

std::optional<QMap<QString, DefaultsValue>> FileDefaults::decode(const QByteArray &text)
{
    const Json root = tamble::json::parse(std::string_view(text.constData(), size_t(text.size())),
                                          tamble::json::maxDepth + suiteLevels);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    QMap<QString, DefaultsValue> values;
    for (auto it = root.begin(); it != root.end(); ++it) {
        auto value = decodeValue(it.value());
        if (!value)
            return std::nullopt;
        values.insert(QString::fromStdString(it.key()), std::move(*value));
    }
    return values;
}

void FileDefaults::load(bool announce)
{
    using Outcome = RegularFileRead::Outcome;
    const RegularFileRead read = readRegularFile(path_, maxFileBytes, calls_);
    switch (read.outcome) {
    case Outcome::missing:
        blocked_.reset();
        onDisk_.clear();
        adoptDisk({}, announce);
        return;
    case Outcome::notRegular:
        block(text("%@ is not a regular file; Vorelo leaves it as it is.", {path_}));
        return;
    case Outcome::tooLarge:
        block(text("%@ is larger than %lld MB; Vorelo leaves it as it is.", {path_, megabytes(maxFileBytes)}));
        return;
    case Outcome::failed:
        block(text("%@ cannot be read (%@); Vorelo does not write over it.", {path_, systemReason(read.error)}));
        return;
    case Outcome::read:
        break;
    }
    if (announce && !blocked_ && read.bytes == onDisk_) {
        // Our own write, or the folder changed around the file: a moment to save what waits.
        if (!pending_.isEmpty())
            save();
        return;
    }
    if (auto values = decode(read.bytes)) {
        blocked_.reset();
        onDisk_ = read.bytes;
        adoptDisk(std::move(*values), announce);
        return;
    }
    moveAside(read.bytes, announce);
}

void FileDefaults::adoptDisk(QMap<QString, DefaultsValue> disk, bool announce)
{
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (*it)
            disk.insert(it.key(), **it);
        else
            disk.remove(it.key());
    }
    const bool changed = disk != values_;
    values_ = std::move(disk);
    if (announce && changed)
        emit changedExternally();
    if (!pending_.isEmpty())
        save();
}

namespace {

// The damaged copies of a file beside it, oldest first.
QStringList damagedCopies(const QFileInfo &target)
{
    static const QRegularExpression stamped(QStringLiteral("^\\.damaged-(\\d{8}T\\d{6}Z)(?:-(\\d{1,9}))?$"));
    const QString prefix = target.fileName();
    QList<std::pair<std::pair<QString, int>, QString>> found;
    for (const QString &name : target.dir().entryList({prefix + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const auto m = stamped.match(QStringView(name).mid(prefix.size()));
        if (m.hasMatch())
            found.append({{m.captured(1), m.captured(2).toInt()}, target.dir().filePath(name)});
    }
    std::sort(found.begin(), found.end());
    QStringList paths;
    for (const auto &entry : found)
        paths << entry.second;
    return paths;
}

} // namespace

void FileDefaults::moveAside(const QByteArray &bytes, bool announce)
{
    const QString targetPath = writeTarget(path_);
    const QFileInfo target(targetPath);
    const QStringList copies = targetPath.isEmpty() ? QStringList() : damagedCopies(target);
    // The same damage twice is kept once.
    QString keptAs;
    for (const QString &copy : copies) {
        const RegularFileRead earlier = readRegularFile(copy, maxFileBytes);
        if (earlier.outcome == RegularFileRead::Outcome::read && earlier.bytes == bytes)
            keptAs = copy;
    }
    bool moved = false;
    if (targetPath.isEmpty()) {
        moved = false;
    } else if (struct stat st {}; ::lstat(QFile::encodeName(targetPath).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        moved = false; // only a regular file of ours is ever moved or removed
    } else if (!keptAs.isEmpty()) {
        moved = ::unlink(QFile::encodeName(targetPath).constData()) == 0 || errno == ENOENT;
    } else {
        const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        keptAs = targetPath + QStringLiteral(".damaged-") + stamp;
        for (int n = 2; QFileInfo::exists(keptAs) || QFileInfo(keptAs).isSymLink(); ++n)
            keptAs = targetPath + QStringLiteral(".damaged-") + stamp + u'-' + QString::number(n);
        moved = calls_.rename(QFile::encodeName(targetPath).constData(), QFile::encodeName(keptAs).constData()) == 0;
    }
    if (!moved) {
        block(text("%@ is damaged and could not be moved aside; Vorelo does not write over it.", {path_}));
        return;
    }
    qCWarning(lcDefaults).noquote() << "Damaged defaults file kept as" << keptAs << "- starting empty";
    // Only the newest few copies stay: the same broken sync could otherwise fill the folder.
    const QStringList all = damagedCopies(target);
    for (qsizetype i = 0; i + keptDamagedCopies < all.size(); ++i)
        ::unlink(QFile::encodeName(all[i]).constData());
    blocked_.reset();
    onDisk_.clear();
    adoptDisk({}, announce);
}

void FileDefaults::block(const QString &why)
{
    if (blocked_ != why)
        qCWarning(lcDefaults).noquote() << why << "- changes stay in memory";
    blocked_ = why;
    if (!pending_.isEmpty())
        setProblem(why);
}

void FileDefaults::save()
{
    if (path_.isEmpty()) {
        pending_.clear();
        return;
    }
    if (pending_.isEmpty())
        return;
    if (!blocked_) {
        // Something swapped in since the last look (a FIFO, a device, a huge file) is never
        // written over: read it as at start, which refuses it.
        struct stat st {};
        if (::stat(QFile::encodeName(path_).constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > maxFileBytes)) {
            load(true);
            if (!blocked_)
                return; // load saved what was waiting
        }
    }
    if (blocked_) {
        setProblem(blocked_);
        retry_.start();
        return;
    }
    const QByteArray bytes = encode(values_);
    if (bytes.size() > maxFileBytes) {
        // Written, it could not be read back.
        setProblem(text("The data for %@ would be larger than %lld MB.", {path_, megabytes(maxFileBytes)}));
        return;
    }
    if (bytes != onDisk_ || !QFileInfo::exists(path_)) {
        QString error;
        if (!replaceFileAtomically(path_, bytes, &error, FileAccess::ownerOnly, calls_)) {
            setProblem(error);
            retry_.start();
            return;
        }
        onDisk_ = bytes;
    }
    pending_.clear();
    retry_.stop();
    setProblem(std::nullopt);
    watch();
}

void FileDefaults::retrySave()
{
    if (pending_.isEmpty()) {
        retry_.stop();
        return;
    }
    if (blocked_)
        load(true); // saves when the file can be read now
    else
        save();
}

void FileDefaults::setProblem(std::optional<QString> problem)
{
    if (problem == problem_)
        return;
    if (problem)
        qCWarning(lcDefaults).noquote() << "Cannot save defaults:" << *problem;
    problem_ = std::move(problem);
    emit saveProblemChanged();
}

void FileDefaults::watch()
{
    if (!watcher_)
        return;
    // The folder sees the file replaced or removed; so does the folder of the file a link leads to.
    QStringList folders{QFileInfo(path_).absolutePath()};
    const QString target = writeTarget(path_);
    if (!target.isEmpty() && !folders.contains(QFileInfo(target).absolutePath()))
        folders << QFileInfo(target).absolutePath();
    for (const QString &folder : folders)
        if (!watcher_->directories().contains(folder) && QFileInfo(folder).isDir())
            watcher_->addPath(folder);
    // The file is replaced by rename, so its watch is renewed after every change.
    if (QFileInfo::exists(path_) && !watcher_->files().contains(path_))
        watcher_->addPath(path_);
}

} // namespace vorelo
