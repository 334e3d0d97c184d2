#pragma once
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace vorelo {

// A named symbol drawn at the size of the text beside it, in that text's colour; hidden from
// assistive technologies, which read the text.
class SymbolIcon : public QLabel {
    Q_OBJECT
public:
    SymbolIcon(const QString &name, const QColor &color, const QFont &font, QWidget *parent = nullptr);

    const QString &name() const { return name_; }

private:
    QString name_;
};

} // namespace vorelo
