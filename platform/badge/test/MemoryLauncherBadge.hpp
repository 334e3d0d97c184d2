#pragma once
#include "platform/badge/LauncherBadge.hpp"

#include <QStringList>

namespace vorelo {

// A badge in memory that records every label it was given ("" for a removal).
class MemoryLauncherBadge final : public LauncherBadge {
public:
    std::optional<QString> label() const override { return label_; }
    void setLabel(const std::optional<QString> &label) override
    {
        history.append(label.value_or(QString()));
        const std::optional<QString> next = label && !label->isEmpty() ? label : std::nullopt;
        if (next == label_)
            return;
        label_ = next;
        emit labelChanged();
    }

    QStringList history;

private:
    std::optional<QString> label_;
};

} // namespace vorelo
