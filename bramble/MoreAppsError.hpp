#pragma once
#include <QString>
#include <QtGlobal>
#include <exception>

namespace bramble {

// Why a catalogue body was refused; thrown by the validator.
class MoreAppsError : public std::exception {
public:
    enum class Kind { schema, count, invalid, tooLarge, notJSON };

    static MoreAppsError schema(qint64 value) { return {Kind::schema, value, {}}; }
    static MoreAppsError count(qint64 entries) { return {Kind::count, entries, {}}; }
    static MoreAppsError invalid(QString message) { return {Kind::invalid, 0, std::move(message)}; }
    static MoreAppsError tooLarge() { return {Kind::tooLarge, 0, {}}; }
    static MoreAppsError notJSON() { return {Kind::notJSON, 0, {}}; }

    Kind kind() const { return kind_; }
    // The schema of schema, the entry count of count.
    qint64 number() const { return number_; }
    // The failed check and its entry, for invalid.
    const QString &message() const { return message_; }

    const char *what() const noexcept override { return "catalogue refused"; }
    bool operator==(const MoreAppsError &other) const
    {
        return kind_ == other.kind_ && number_ == other.number_ && message_ == other.message_;
    }

private:
    MoreAppsError(Kind kind, qint64 number, QString message) : kind_(kind), number_(number), message_(std::move(message)) {}

    Kind kind_;
    qint64 number_;
    QString message_;
};

} // namespace bramble
