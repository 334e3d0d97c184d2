#pragma once
#include "platform/defaults/Defaults.hpp"

#include <QMap>

namespace vorelo {

// In-memory suite for tests; counts the writes that changed something. While it is failing
// with a reason, changes stay unsaved and saveProblem() gives it.
class MemoryDefaults : public Defaults {
public:
    using Defaults::Defaults;

    std::optional<QString> saveProblem() const override { return unsaved_ ? failing_ : std::nullopt; }
    QStringList keys() const override { return values.keys(); }
    // Saves fail from now on with this reason; none: they work again and what waited is saved.
    void setFailing(std::optional<QString> reason)
    {
        const auto before = saveProblem();
        failing_ = std::move(reason);
        if (!failing_)
            unsaved_ = false;
        if (saveProblem() != before)
            emit saveProblemChanged();
    }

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
        changed();
    }
    void remove(const QString &key) override
    {
        if (values.remove(key) > 0) {
            ++writes;
            changed();
        }
    }

    QMap<QString, DefaultsValue> values;
    int writes = 0;

private:
    void changed()
    {
        if (failing_ && !unsaved_) {
            unsaved_ = true;
            emit saveProblemChanged();
        }
    }

    std::optional<QString> failing_;
    bool unsaved_ = false;
};

} // namespace vorelo
