/*
 * Exports a small D-Bus object on the session bus, through which tests list visible framework
 * windows by object name and click their buttons.
 */
#include "updates/testing/DriverTestHook.hpp"

#include "updates/FrameworkWindow.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QObject>
#include <QWidget>

namespace vorelo::updates {

namespace {

// Q_CLASSINFO names the D-Bus interface, and ExportAllSlots at registration makes Windows and
// Press callable methods.
class UpdateWindows : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.vorelo.Vorelo.Testing.UpdateWindows")
public:
    using QObject::QObject;

public slots:
    // The object names of the visible update windows.
    QStringList Windows() const
    {
        QStringList names;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (isFrameworkWindow(w) && w->isVisible())
                names.append(w->objectName());
        return names;
    }

    // Clicks the enabled button `button` of the visible window `window`; false when there is none.
    bool Press(const QString &window, const QString &button)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Only visible framework windows with exactly this object name count; if several
            // match, each is tried in turn.
            if (!isFrameworkWindow(w) || !w->isVisible() || w->objectName() != window)
                continue;
            auto *b = w->findChild<QAbstractButton *>(button);
            // Hidden or disabled buttons are passed over, since a person could not press them
            // either.
            if (b && b->isVisible() && b->isEnabled()) {
                b->click();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void installDriverTestHook()
{
    // Installs once per process, and later calls return here.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Parented to the application object, which owns and deletes it.
    auto *hook = new UpdateWindows(QCoreApplication::instance());
    QDBusConnection::sessionBus().registerObject(QStringLiteral("/app/vorelo/Vorelo/UpdateWindows"), hook,
                                                 QDBusConnection::ExportAllSlots);
}

} // namespace vorelo::updates

#include "DriverTestHook.moc"
