#pragma once
#include <QObject>
#include <QTimer>
#include <optional>

#include "platform/clock/Clock.hpp"
#include "widget/Provider.hpp"

namespace vorelo {

// Runs the provider as a widget host does: asks for a timeline, hands its entry on, and asks again
// when the timeline's reload moment comes or when told to reload sooner. A preview shows the
// provider's snapshot once and never reloads.
class TimelineHost : public QObject {
    Q_OBJECT
public:
    TimelineHost(const Provider &provider, TimelineContext context, const Clock &clock, QObject *parent = nullptr);

    // The moment of the next reload of the current timeline; none before the first or in a preview.
    std::optional<tamble::Date> nextReload() const { return nextReload_; }

public slots:
    void reload();

signals:
    void entryReady(const vorelo::Entry &entry);

private:
    const Provider &provider_;
    TimelineContext context_;
    const Clock &clock_;
    QTimer timer_;
    std::optional<tamble::Date> nextReload_;
};

} // namespace vorelo
