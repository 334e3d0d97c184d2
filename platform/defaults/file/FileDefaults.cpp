#include "platform/defaults/file/FileDefaults.hpp"

#include "platform/defaults/file/AtomicFile.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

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

Json encodeData(const QByteArray &bytes)
{
    const std::string raw = bytes.toStdString();
    // JSON records stay readable in the file, as long as they come back byte for byte.
    const Json parsed = Json::parse(raw, nullptr, false);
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

FileDefaults::FileDefaults(const QString &path, QObject *parent) : Defaults(parent), path_(path)
{
    if (path_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path_).absolutePath());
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
    save();
}

void FileDefaults::remove(const QString &key)
{
    if (values_.remove(key) > 0)
        save();
}

QByteArray FileDefaults::encode(const QMap<QString, DefaultsValue> &values)
{
    Json root = Json::object();
    for (auto it = values.begin(); it != values.end(); ++it)
        root[it.key().toStdString()] = encodeValue(it.value());
    return QByteArray::fromStdString(root.dump(2) + "\n");
}

std::optional<QMap<QString, DefaultsValue>> FileDefaults::decode(const QByteArray &text)
{
    const Json root = Json::parse(text.toStdString(), nullptr, false);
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
    const auto adopt = [&](QMap<QString, DefaultsValue> values) {
        const bool changed = values != values_;
        values_ = std::move(values);
        if (announce && changed)
            emit changedExternally();
    };

    QFile file(path_);
    if (!file.exists()) {
        onDisk_.clear();
        writable_ = true;
        adopt({});
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        // Never write over a file we could not read: it may hold everything the user has.
        if (writable_)
            qCWarning(lcDefaults) << "Cannot read" << path_ << file.errorString() << "- changes stay in memory";
        writable_ = false;
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (writable_ && announce && bytes == onDisk_)
        return;

    if (auto values = decode(bytes)) {
        onDisk_ = bytes;
        writable_ = true;
        adopt(std::move(*values));
        return;
    }

    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = path_ + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path_ + QStringLiteral(".damaged-") + stamp + u'-' + QString::number(n);
    if (QFile::rename(path_, aside)) {
        qCWarning(lcDefaults) << "Damaged defaults file moved aside to" << aside << "- starting empty";
        onDisk_.clear();
        writable_ = true;
    } else {
        if (writable_)
            qCWarning(lcDefaults) << "Damaged defaults file" << path_ << "could not be moved aside - changes stay in memory";
        writable_ = false;
    }
    adopt({});
}

void FileDefaults::save()
{
    if (path_.isEmpty() || !writable_)
        return;
    const QByteArray bytes = encode(values_);
    if (bytes == onDisk_ && QFile::exists(path_))
        return;
    QString error;
    if (!replaceFileAtomically(path_, bytes, &error)) {
        if (!saveFailing_)
            qCWarning(lcDefaults) << "Cannot save defaults:" << error;
        saveFailing_ = true;
        return;
    }
    saveFailing_ = false;
    onDisk_ = bytes;
    watch();
}

void FileDefaults::watch()
{
    if (!watcher_)
        return;
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watcher_->directories().contains(folder))
        watcher_->addPath(folder);
    // The file is replaced by rename, so its watch is renewed after every change.
    if (QFile::exists(path_) && !watcher_->files().contains(path_))
        watcher_->addPath(path_);
}

} // namespace vorelo
