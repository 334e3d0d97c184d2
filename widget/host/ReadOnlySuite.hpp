#pragma once
#include <QMap>
#include <memory>

#include "platform/defaults/Defaults.hpp"

namespace vorelo {

// A group suite as its file holds it at the moment of opening. The widget only reads the user's
// data: writes are dropped, and a damaged file is left where it is for the application to handle.
class ReadOnlySuite final : public Defaults {
    Q_OBJECT
public:
    // Null when the name could leave the groups folder, or the file is no regular file, is too
    // large, or cannot be read or decoded. Never blocks.
    // A suite that has never been written opens empty.
    static std::shared_ptr<const ReadOnlySuite> open(const QString &groupName);
    static std::shared_ptr<const ReadOnlySuite> openFile(const QString &path);

    std::optional<DefaultsValue> value(const QString &key) const override;
    void set(const QString &, const DefaultsValue &) override {}
    void remove(const QString &) override {}
    QStringList keys() const override { return values_.keys(); }

private:
    explicit ReadOnlySuite(QMap<QString, DefaultsValue> values) : values_(std::move(values)) {}

    QMap<QString, DefaultsValue> values_;
};

} // namespace vorelo
