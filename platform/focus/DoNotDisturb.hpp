#pragma once
#include <QObject>
#include <optional>

namespace vorelo {

// The desktop's Do-Not-Disturb state, which stands in for a Focus.
class DoNotDisturb : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DoNotDisturb() override = default;

    // Whether Do-Not-Disturb is on; none while the desktop offers no such state.
    virtual std::optional<bool> state() const = 0;

signals:
    // state() changed.
    void stateChanged();
};

} // namespace vorelo
