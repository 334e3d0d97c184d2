#pragma once
#include "updates/UpdateModule.hpp"

#include <QObject>
#include <QPointer>
#include <memory>

namespace vorelo::updates {

// A transfer that owns the object doing the work. A callback may drop the handle; the object then
// goes once its own signal is over, for Qt must not delete an object that is emitting.
class ObjectTransfer final : public Transfer {
public:
    explicit ObjectTransfer(QObject *work) : work_(work) {}
    ~ObjectTransfer() override
    {
        if (!work_)
            return;
        work_->disconnect();
        if (*calls_ > 0)
            work_->deleteLater();
        else
            delete work_.data();
    }

    // Counts the callbacks under way while `call` runs.
    template <typename Call> auto guarded(Call call) const
    {
        return [calls = calls_, call = std::move(call)](const auto &...args) -> void {
            ++*calls;
            call(args...);
            --*calls;
        };
    }

private:
    QPointer<QObject> work_;
    std::shared_ptr<int> calls_ = std::make_shared<int>(0);
};

} // namespace vorelo::updates
