/*
 * Reads a group suite's file once into a map held in memory. A missing file gives an empty suite,
 * while any other failure to read or decode gives null. value then serves lookups from that map,
 * so later changes to the file are not seen.
 */
#include "widget/host/ReadOnlySuite.hpp"

#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/files/RegularFile.hpp"

namespace vorelo {

std::shared_ptr<const ReadOnlySuite> ReadOnlySuite::open(const QString &groupName)
{
    const QString path = FileDefaults::groupPath(groupName);
    // An empty path means the group name was refused; the disk is not touched.
    if (path.isEmpty())
        return nullptr;
    return openFile(path);
}

std::shared_ptr<const ReadOnlySuite> ReadOnlySuite::openFile(const QString &path)
{
    // The application's own bound: what it would refuse to read, the widget refuses too.
    const RegularFileRead read = readRegularFile(path, FileDefaults::maxFileBytes);
    // A file that does not exist yet is a suite that has never been written, and it reads as empty
    // rather than as an error.
    if (read.outcome == RegularFileRead::Outcome::missing)
        return std::shared_ptr<const ReadOnlySuite>(new ReadOnlySuite({}));
    if (read.outcome != RegularFileRead::Outcome::read)
        return nullptr;
    auto values = FileDefaults::decode(read.bytes);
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
