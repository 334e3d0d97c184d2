#pragma once
#include "platform/tray/TrayItem.hpp"
#include "platform/tray/xembed/SlotIconEngine.hpp"

#include <QAbstractNativeEventFilter>
#include <memory>

class QSystemTrayIcon;
class QTimer;

namespace vorelo {

// TrayItem in an XEmbed system tray (through Qt's tray icon). Such trays show no text, so the
// label stays off and the icon is drawn for the slot the tray gives it, in the colour the tray
// asks for or one that stands out on the panel behind it. The panel's colours are learnt when the
// icon is docked into a tray or given another slot, not each time its face changes; a tray that
// docks or paints late is looked at again, for a while, until they are known.
class XEmbedTrayItem final : public TrayItem, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit XEmbedTrayItem(QObject *parent = nullptr);
    ~XEmbedTrayItem() override;

    void setFace(const TrayFace &face) override;
    bool isShown() const override;
    bool showsLabel() const override { return false; }
    QRect anchor() const override;

    // The slot last painted, and the icon colour in use (none: not known, the icon suits any panel).
    QSize slot() const { return slot_; }
    std::optional<QColor> foreground() const { return state_->foreground; }
    // How often the panel's colours were looked up (each look costs several X round trips), and
    // whether a lookup is due (a new slot or tray, or a tray that has not shown its colours yet).
    int colourLookups() const { return lookups_; }
    bool lookupDue() const;

private:
    // A new tray takes the icon in by reparenting its window.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void painted(QSize slot, WId window);
    void learnColours();
    // Looks up the colours after the delay for this attempt (0: at once).
    void lookSoon(int attempt);
    void refresh();

    // How many times a lookup that learns nothing is tried again.
    static constexpr int patience = 20;

    std::shared_ptr<SlotIconEngine::State> state_;
    QSystemTrayIcon *tray_;
    QTimer *again_;
    int attempt_ = 0;
    QSize slot_;
    WId window_ = 0;
    bool coloursDue_ = true;
    int lookups_ = 0;
};

} // namespace vorelo
