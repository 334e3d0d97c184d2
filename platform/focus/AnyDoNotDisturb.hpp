#pragma once
#include "platform/focus/DoNotDisturb.hpp"

#include <QList>
#include <QPointer>

namespace vorelo {

// Do-Not-Disturb from several sources: on while any source says on, off while every source that
// knows says off, none while no source knows.
class AnyDoNotDisturb final : public DoNotDisturb {
    Q_OBJECT
public:
    explicit AnyDoNotDisturb(QObject *parent = nullptr);

    // Takes ownership of source.
    void add(DoNotDisturb *source);
    std::optional<bool> state() const override { return state_; }

private:
    void update();

    QList<QPointer<DoNotDisturb>> sources_;
    std::optional<bool> state_;
};

} // namespace vorelo
