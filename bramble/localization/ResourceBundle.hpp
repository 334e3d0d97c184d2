#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace bramble {

// A module's own folder of resources ("<Module>_<Module>.bundle"): plain files named
// "<name>.<type>", and a default string table, Localizable.qm, in the folder itself and in one
// "<language>.lproj" sub-folder per language.
class ResourceBundle {
public:
    // The bundle at path, when that is a readable folder.
    static std::optional<ResourceBundle> open(const QString &path);

    const QString &path() const { return path_; }

    // The file of a resource, or an empty text when the bundle has none.
    QString pathForResource(const QString &name, const QString &type) const;
    // A resource read whole; absent when it is missing or unreadable.
    std::optional<QByteArray> readResource(const QString &name, const QString &type) const;

    // The default table's text for an English key; a null text when the table has none.
    QString localizedString(const char *key) const;

    bool operator==(const ResourceBundle &) const = default;

    static inline const QString tableName = QStringLiteral("Localizable");

private:
    explicit ResourceBundle(QString path) : path_(std::move(path)) {}

    QString path_;
};

} // namespace bramble
