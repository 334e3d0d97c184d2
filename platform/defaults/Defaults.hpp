#pragma once
#ifndef Q_MOC_RUN // the moc of Qt 6.4 fails on <compare>, which Date pulls in
#include "kit/Date.hpp"
#endif

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace vorelo {

// One typed value of a defaults suite. A reader can tell "absent" from "of another type".
using DefaultsValue = std::variant<bool, qint64, double, QString, tamble::Date, QByteArray>;

// A named suite of user defaults (the standard suite, or the suite shared with the widget).
class Defaults : public QObject {
    Q_OBJECT
public:
    // Copies of damaged data kept, newest first: damaged files beside the suite, and damaged
    // values under "<key>.damaged-<time>" inside it.
    static constexpr int keptDamagedCopies = 5;

    using QObject::QObject;
    ~Defaults() override = default;

    virtual std::optional<DefaultsValue> value(const QString &key) const = 0;
    // Stores the value; a write that leaves the suite as it was touches nothing.
    virtual void set(const QString &key, const DefaultsValue &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual QStringList keys() const = 0;

    // Why changes made to the suite are not on disk yet (for the user); none while all is saved.
    virtual std::optional<QString> saveProblem() const { return std::nullopt; }

    // Typed reads: none when the key is absent or holds another type.
    std::optional<bool> boolValue(const QString &key) const { return get<bool>(key); }
    std::optional<qint64> integer(const QString &key) const { return get<qint64>(key); }
    std::optional<double> doubleValue(const QString &key) const { return get<double>(key); }
    std::optional<QString> string(const QString &key) const { return get<QString>(key); }
    std::optional<tamble::Date> date(const QString &key) const { return get<tamble::Date>(key); }
    std::optional<QByteArray> data(const QString &key) const { return get<QByteArray>(key); }

signals:
    // The suite changed under us (another process replaced its file).
    void changedExternally();
    // saveProblem() changed: saves began to fail, failed otherwise, or work again.
    void saveProblemChanged();

private:
    template <typename T> std::optional<T> get(const QString &key) const
    {
        const auto v = value(key);
        if (v)
            if (const T *t = std::get_if<T>(&*v))
                return *t;
        return std::nullopt;
    }
};

} // namespace vorelo
