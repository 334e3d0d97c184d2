/*
 * Reads one gsettings key through askDesktopTool, and reads that overlap share one run. Callbacks
 * wait in waiting_ for the running tool. Once changed() marks that run stale, new reads go to
 * next_ and start a fresh run as soon as the stale one answers.
 */
#include "platform/desktop/GSettingsQuery.hpp"

#include "platform/desktop/DesktopTool.hpp"

#include <utility>

namespace vorelo {

GSettingsQuery::GSettingsQuery(QString schema, QString key, QObject *parent)
    : QObject(parent), schema_(std::move(schema)), key_(std::move(key))
{
}

void GSettingsQuery::read(std::function<void(std::optional<QByteArray>)> done)
{
    if (!running_) {
        waiting_ << std::move(done);
        start();
    } else if (stale_) {
        next_ << std::move(done);
    } else {
        waiting_ << std::move(done);
    }
}

void GSettingsQuery::changed()
{
    if (running_)
        stale_ = true;
}

void GSettingsQuery::start()
{
    running_ = true;
    // The new run starts after every change seen so far, so reads may join it again.
    stale_ = false;
    askDesktopTool(QStringLiteral("gsettings"), {QStringLiteral("get"), schema_, key_}, this,
                   [this](std::optional<QByteArray> value) {
                       running_ = false;
                       if (value)
                           value = value->trimmed();
                       const auto waiting = std::exchange(waiting_, {});
                       if (!next_.isEmpty()) {
                           // The next run starts before anyone is answered, so a callback that
                           // calls read() joins that run instead of starting another.
                           waiting_ = std::exchange(next_, {});
                           start();
                       }
                       for (const auto &answer : waiting)
                           answer(value);
                   },
                   timeoutMs);
}

} // namespace vorelo
