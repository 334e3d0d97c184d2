#pragma once
#include <QString>
#include <QWidget>

#include "kit/WidgetSnapshot.hpp"
#include "platform/clock/Clock.hpp"

namespace vorelo {

// The one status line: the countdown to the next break, "Break due", or a labelled state.
class NextLine : public QWidget {
    Q_OBJECT
public:
    NextLine(const tamble::WidgetSnapshot &snap, const Clock &clock, QWidget *parent = nullptr);

    // The caption over the countdown for the snapshot's label of the coming reminder.
    static QString countdownCaption(const std::string &nextLabel);

    // The symbol beside a label row; empty for the countdown and "Break due".
    const QString &symbolName() const { return symbol_; }

private:
    void addLabelRow(const QString &title, const QString &symbol);

    QString symbol_;
};

} // namespace vorelo
