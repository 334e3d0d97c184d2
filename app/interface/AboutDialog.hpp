#pragma once
#include <QDialog>

namespace vorelo {

// The About window: the application's icon, name and version.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // The display name (the bundle name when there is none) and "Version <short version>".
    static QString nameText();
    static QString versionText();
};

// The application's own icon, from the icon theme or from the program itself.
QIcon applicationIcon();

} // namespace vorelo
