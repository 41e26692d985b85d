#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace vantrel::app {

class VantrelProgram;

// Pictures of the program's windows for the documentation, taken from the running program: the message box
// that ends the adding of the command-line files, the main window with its lists filled, the options dialog
// and the preview of the renaming. Quits the application when done.
class ScreenshotSession : public QObject {
    Q_OBJECT

public:
    // mainOnly: one picture of the main window into target (a file); otherwise every picture into target (a
    // folder): vantrel-message.png, vantrel-main.png, vantrel-options.png, vantrel-rename-preview.png.
    ScreenshotSession(VantrelProgram& program, QString target, bool mainOnly);

    void start();
    // 0 when every picture was written.
    int status() const { return status_; }

private:
    void step();
    bool save(class QWidget* widget, const QString& fileName);
    void finish();

    VantrelProgram& program_;
    QString target_;
    bool mainOnly_;
    QTimer timer_;
    QPointer<QWidget> preview_; // the rename preview between showing and taking it
    int stage_ = 0;
    int waited_ = 0;
    int status_ = 0;
};

} // namespace vantrel::app
