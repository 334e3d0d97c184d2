#include "widget/host/ReadOnlySuite.hpp"

#include "platform/defaults/file/FileDefaults.hpp"

#include <QFile>

namespace vorelo {

namespace {

// The suite holds one small record; anything far larger is not ours to read into memory.
constexpr qint64 largestSuite = 1 << 20;

} // namespace

std::shared_ptr<const ReadOnlySuite> ReadOnlySuite::open(const QString &groupName)
{
    const QString path = FileDefaults::groupPath(groupName);
    if (path.isEmpty())
        return nullptr;
    return openFile(path);
}

std::shared_ptr<const ReadOnlySuite> ReadOnlySuite::openFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::shared_ptr<const ReadOnlySuite>(new ReadOnlySuite({}));
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestSuite)
        return nullptr;
    const QByteArray bytes = file.read(largestSuite + 1);
    if (bytes.size() > largestSuite)
        return nullptr;
    auto values = FileDefaults::decode(bytes);
    if (!values)
        return nullptr;
    return std::shared_ptr<const ReadOnlySuite>(new ReadOnlySuite(std::move(*values)));
}

std::optional<DefaultsValue> ReadOnlySuite::value(const QString &key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return *it;
}

} // namespace vorelo
