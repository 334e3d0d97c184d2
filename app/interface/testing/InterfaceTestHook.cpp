#include "app/interface/testing/InterfaceTestHook.hpp"

#include "bramble/MoreAppsList.hpp"
#include "bramble/MoreAppsListView.hpp"
#include "bramble/window/MoreAppsView.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QTimer>

namespace vorelo {

namespace {

class InterfaceHook : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.vorelo.Vorelo.Testing.Interface")
public:
    InterfaceHook(std::function<void()> check, QObject *parent) : QObject(parent), check_(std::move(check)) {}

public slots:
    // Later, from the event loop: an alert it opens runs modally and must not hold up the answer.
    void CheckForUpdates() { QTimer::singleShot(0, this, [this] { check_(); }); }
    void ShowMoreApps() { QTimer::singleShot(0, this, [] { bramble::MoreAppsView::show(); }); }
    void HideMoreApps()
    {
        if (bramble::MoreAppsView *window = bramble::MoreAppsView::window())
            window->close();
    }

    // The visible alerts, each as its message, a new line and its information.
    QStringList Alerts() const
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                out.append(box->text() + u'\n' + box->informativeText());
        return out;
    }

    // Presses the first button of a visible alert; false when none shows.
    bool AnswerAlert()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && !box->buttons().isEmpty()) {
                QAbstractButton *button = box->buttons().first();
                QTimer::singleShot(0, button, &QAbstractButton::click);
                return true;
            }
        return false;
    }

    // The catalogue window's list: where its entries came from, how many it shows and whether a
    // refresh is under way; empty while the window was never opened.
    QString MoreApps() const
    {
        const bramble::MoreAppsView *window = bramble::MoreAppsView::window();
        const auto *view = window ? window->findChild<bramble::MoreAppsListView *>() : nullptr;
        if (!view)
            return {};
        const bramble::MoreAppsList &list = view->list();
        return QStringLiteral("%1 %2 %3")
            .arg(bramble::rawValue(list.source()))
            .arg(list.apps().size())
            .arg(list.isRefreshing() ? QStringLiteral("refreshing") : QStringLiteral("done"));
    }

private:
    std::function<void()> check_;
};

} // namespace

void installInterfaceTestHook(std::function<void()> checkForUpdates)
{
    auto *hook = new InterfaceHook(std::move(checkForUpdates), QCoreApplication::instance());
    QDBusConnection::sessionBus().registerObject(QStringLiteral("/app/vorelo/Vorelo/Interface"), hook,
                                                 QDBusConnection::ExportAllSlots);
}

} // namespace vorelo

#include "InterfaceTestHook.moc"
