#include "app/interface/MenuBarLabel.hpp"

#include "app/controller/ReminderModel.hpp"
#include "app/controller/ViewStyle.hpp"
#include "platform/texts/Texts.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace vorelo {

MenuBarLabel::MenuBarLabel(ReminderModel &model, QObject *parent) : QObject(parent), model_(model)
{
    current_ = content(model_);
    // The countdown and the ring follow the tick; settings, pauses and counts follow their own signals.
    connect(&model_, &ReminderModel::nowChanged, this, &MenuBarLabel::refresh);
    connect(&model_, &ReminderModel::engineChanged, this, &MenuBarLabel::refresh);
    connect(&model_, &ReminderModel::statsChanged, this, &MenuBarLabel::refresh);
}

void MenuBarLabel::refresh()
{
    Content next = content(model_);
    if (next == current_)
        return;
    current_ = std::move(next);
    emit changed(current_);
}

MenuBarLabel::Content MenuBarLabel::content(const ReminderModel &model)
{
    const auto &engine = model.engine();
    const auto &settings = engine.settings;
    const bool paused = model.isPaused();
    Content c;
    if (const auto image = model.menuBarImage())
        c.ring = *image;
    else if (!settings.enabled)
        c.symbol = QStringLiteral("chair");
    else if (paused)
        c.symbol = QStringLiteral("pause.circle");
    else if (settings.deskMode && engine.phase == tamble::ReminderEngine::Phase::standing)
        c.symbol = QStringLiteral("figure.stand.line.dotted.figure.stand");
    else
        c.symbol = QStringLiteral("figure.stand");
    c.text = model.menuBarText().value_or(QString());
    if (!settings.enabled)
        c.accessibilityLabel = text("Vorelo reminders off");
    else if (paused)
        c.accessibilityLabel = text("Vorelo paused");
    else
        c.accessibilityLabel = text("Vorelo reminders on");
    return c;
}

QImage MenuBarLabel::render(const Content &content, int height, const QColor &color)
{
    constexpr double spacingRatio = 3.0 / 16; // spacing 3 beside a 16-point icon
    QFont font;
    font.setPixelSize(std::max(1, int(height * 0.62)));
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::SansSerif);
    const QFontMetricsF metrics(font);
    const double spacing = height * spacingRatio;
    const double textWidth = content.text.isEmpty() ? 0 : std::ceil(metrics.horizontalAdvance(content.text) + spacing);

    QImage image(int(height + textWidth), height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // The icon as a template: its shape in the requested colour.
    QImage icon = content.ring.isNull() ? style::symbolPixmap(content.symbol, height, Qt::black).toImage()
                                        : content.ring.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    icon.setDevicePixelRatio(1);
    {
        QPainter tint(&icon);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(icon.rect(), color);
    }
    p.drawImage(QRectF(0, 0, height, height), icon, QRectF(icon.rect()));

    if (!content.text.isEmpty()) {
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(height + spacing, 0, textWidth - spacing, height), Qt::AlignLeft | Qt::AlignVCenter, content.text);
    }
    return image;
}

} // namespace vorelo
