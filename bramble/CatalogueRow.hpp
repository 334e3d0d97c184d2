#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace bramble {

// A catalogue row drawn as one button: a white symbol on a rounded gradient of a colour, a title, an
// optional detail below it, and the "opens elsewhere" arrow. It reports itself as a link.
class CatalogueRow : public QAbstractButton {
    Q_OBJECT
public:
    CatalogueRow(QString symbol, QColor tint, QString title, QString detail, QWidget *parent = nullptr);

    const QString &symbol() const { return symbol_; }
    const QColor &tint() const { return tint_; }
    const QString &title() const { return title_; }
    const QString &detail() const { return detail_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr int iconSide = 36;
    static constexpr int iconRadius = 8;
    static constexpr int spacing = 12;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Geometry;
    Geometry layout(int width) const;

    QString symbol_;
    QColor tint_;
    QString title_;
    QString detail_;
    // The ring shows for keyboard focus only, not for the row a window opens on or a click.
    bool keyboardFocus_ = false;
};

} // namespace bramble
