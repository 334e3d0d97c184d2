#include "platform/badge/LauncherBadge.hpp"

#include <atomic>

namespace vorelo {

namespace {

// Before main installs a backend (and in programs without a launcher): the label is kept, shown nowhere.
class KeptLabel final : public LauncherBadge {
public:
    std::optional<QString> label() const override { return label_; }
    void setLabel(const std::optional<QString> &label) override
    {
        const std::optional<QString> next = label && !label->isEmpty() ? label : std::nullopt;
        if (next == label_)
            return;
        label_ = next;
        emit labelChanged();
    }

private:
    std::optional<QString> label_;
};

std::atomic<LauncherBadge *> installed{nullptr};

} // namespace

LauncherBadge &applicationBadge()
{
    if (LauncherBadge *badge = installed.load())
        return *badge;
    static KeptLabel kept;
    return kept;
}

void setApplicationBadge(LauncherBadge *badge)
{
    installed.store(badge);
}

} // namespace vorelo
