/*
 * Merges child Do-Not-Disturb sources into one state. The state is recomputed when a source is
 * added and on each source's stateChanged, and stateChanged is emitted only when the merged value
 * differs.
 */
#include "platform/focus/AnyDoNotDisturb.hpp"

namespace vorelo {

AnyDoNotDisturb::AnyDoNotDisturb(QObject *parent) : DoNotDisturb(parent) {}

void AnyDoNotDisturb::add(DoNotDisturb *source)
{
    source->setParent(this);
    sources_.append(source);
    connect(source, &DoNotDisturb::stateChanged, this, &AnyDoNotDisturb::update);
    update();
}

void AnyDoNotDisturb::update()
{
    // Stays none until some source reports a value; a known off from any source makes it false,
    // and any known on makes it true.
    std::optional<bool> combined;
    for (const auto &source : sources_) {
        if (!source)
            continue;
        if (const auto s = source->state())
            combined = combined.value_or(false) || *s;
    }
    if (combined == state_)
        return;
    state_ = combined;
    emit stateChanged();
}

} // namespace vorelo
