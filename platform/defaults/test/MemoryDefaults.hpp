#pragma once
#include "platform/defaults/Defaults.hpp"

#include <QMap>

namespace vorelo {

// In-memory suite for tests; counts the writes that changed something.
class MemoryDefaults : public Defaults {
public:
    using Defaults::Defaults;

    std::optional<DefaultsValue> value(const QString &key) const override
    {
        const auto it = values.find(key);
        if (it == values.end())
            return std::nullopt;
        return *it;
    }
    void set(const QString &key, const DefaultsValue &v) override
    {
        const auto it = values.find(key);
        if (it != values.end() && *it == v)
            return;
        values.insert(key, v);
        ++writes;
    }
    void remove(const QString &key) override
    {
        if (values.remove(key) > 0)
            ++writes;
    }

    QMap<QString, DefaultsValue> values;
    int writes = 0;
};

} // namespace vorelo
