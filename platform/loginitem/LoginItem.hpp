#pragma once
#include <QString>
#include <optional>

namespace vorelo {

// Opening the application when the user logs in.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual bool isEnabled() const = 0;
    // Registers (true) or unregisters (false); the error's description when that failed.
    virtual std::optional<QString> setEnabled(bool enabled) = 0;
};

} // namespace vorelo
