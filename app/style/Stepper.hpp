#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace vorelo {

// A label with − and + buttons that steps an integer by 1 within [minimum, maximum]; each step
// reports the new value and leaves showing it to the owner (setValue).
class Stepper : public QWidget {
    Q_OBJECT
public:
    Stepper(std::function<QString(qint64)> label, qint64 minimum, qint64 maximum, QWidget *parent = nullptr);

    void setValue(qint64 value);
    qint64 value() const { return value_; }
    QString labelText() const;
    bool canDecrement() const { return value_ > minimum_; }
    bool canIncrement() const { return value_ < maximum_; }
    void decrement();
    void increment();

signals:
    void stepped(qint64 value);

private:
    void refresh();

    std::function<QString(qint64)> labelFor_;
    qint64 minimum_;
    qint64 maximum_;
    qint64 value_;
    QLabel *label_;
    QToolButton *minus_;
    QToolButton *plus_;
};

} // namespace vorelo
