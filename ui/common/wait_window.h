#pragma once

#include "core/config/layout.h"

#include <QFrame>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel {

// The borderless busy window shown around long table rebuilds: 104 x 38, grey, centred on the main
// window, "Wait" in maroon. One lives for the whole run; its users show it, let the window repaint,
// work and hide it.
class TdlgWait : public QWidget {
    Q_OBJECT

public:
    explicit TdlgWait(QWidget* parent = nullptr);

    // Shows it without taking the focus, centred on its parent, and paints it at once.
    void showOver();

private:
    QLabel* label_;
};

// The wait panel of a long analysis inside the window that runs it: 150 x 56, centred, the translated
// "Wait" and a Stop button ("cmdWaitStop").
class WaitPanel : public QFrame {
    Q_OBJECT

public:
    explicit WaitPanel(QWidget* window);

    void setCaption(const QString& text);
    // Text, button-panel and background colours of the layout's message boxes; -1 keeps the designed one.
    void setColours(WinColor font, WinColor panel);
    void showCentred();

    QPushButton* stopButton() const { return stop_; }
    QLabel* label() const { return label_; }

Q_SIGNALS:
    void stopClicked();

private:
    QLabel* label_;
    QPushButton* stop_;
};

} // namespace vantrel
