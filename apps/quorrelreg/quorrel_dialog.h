#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace vantrel::quorrel {

// The installer's one dialog: registers or unregisters the component library and says Ok or Bad.
class TdlgGlowny : public QDialog {
    Q_OBJECT

public:
    // libraryFolder: where the component library is looked for (the installer's own folder).
    explicit TdlgGlowny(QString libraryFolder, QWidget* parent = nullptr);

    QPushButton* cmdReg() const { return cmdReg_; }
    QPushButton* cmdUnReg() const { return cmdUnReg_; }

public slots:
    void cmdRegClick();
    void cmdUnRegClick();

private:
    void report(const QString& title, const QString& text);

    QString libraryFolder_;
    QPushButton* cmdReg_ = nullptr;
    QPushButton* cmdUnReg_ = nullptr;
};

} // namespace vantrel::quorrel
