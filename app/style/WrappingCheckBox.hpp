#pragma once
#include <QCheckBox>

namespace vorelo {

// A check box whose title wraps onto more lines where its row is narrower than the title (long
// titles of some languages in the panel's fixed width); a click anywhere on it toggles it. On one
// line it looks and measures as a plain check box.
class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString &title, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    // Where the title goes at this width, from the top of its first line.
    QRect titleRect(int width) const;
    int titleHeight(int width) const;
};

} // namespace vorelo
