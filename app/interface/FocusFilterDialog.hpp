#pragma once
#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;

namespace vorelo {

class Defaults;

// The Focus filter's settings, where the desktop has no page for them: its title and description,
// its one parameter, and what the filter does with it. A change is stored at once in the filter's
// own file, the one `vorelo --focus-filter` writes, and a change made there shows here.
class FocusFilterDialog : public QDialog {
    Q_OBJECT
public:
    // The filter's file under the user's configuration folder.
    explicit FocusFilterDialog(QWidget *parent = nullptr);
    // Another suite, for tests.
    explicit FocusFilterDialog(std::unique_ptr<Defaults> suite, QWidget *parent = nullptr);
    ~FocusFilterDialog() override;

    QCheckBox *pauseReminders() const { return pauseReminders_; }
    QString summary() const;

private:
    void refresh();

    std::unique_ptr<Defaults> suite_;
    QCheckBox *pauseReminders_;
    QLabel *summary_;
};

} // namespace vorelo
