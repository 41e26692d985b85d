/*
 * Builds the two busy indicators. TdlgWait is a small frameless tool window that paints itself at
 * once over its parent. WaitPanel is a raised frame inside a window, with a caption and a Stop
 * button whose click is re-emitted as stopClicked. Both centre themselves through CenterInParent,
 * and WaitPanel stays hidden until showCentred.
 */
#include "ui/common/wait_window.h"

#include "ui/common/colors.h"
#include "ui/common/window_utils.h"

#include <QLabel>
#include <QPushButton>

namespace vantrel {

TdlgWait::TdlgWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("dlgWait"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(104, 38);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    // The panel and label take the fixed 104 x 38 rect, so setFixedSize has to come before them.
    panel->setGeometry(rect());
    SetWindowColor(this, RgbToWinColor(0x808080));
    label_ = new QLabel(QStringLiteral("Wait"), panel);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setGeometry(panel->rect());
    QFont font = label_->font();
    font.setPixelSize(16);
    font.setBold(true);
    label_->setFont(font);
    SetTextColor(label_, RgbToWinColor(0x800000));
}

void TdlgWait::showOver() {
    CenterInParent(this);
    show();
    raise();
    // repaint paints synchronously, so the window is drawn even while the caller's work that
    // follows blocks the event loop.
    repaint();
}

WaitPanel::WaitPanel(QWidget* window) : QFrame(window) {
    setObjectName(QStringLiteral("WaitPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setFixedSize(150, 56);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lbWait"));
    label_->setAlignment(Qt::AlignCenter);
    // The label is centred on the 150-wide frame: x = 75 - 50 = 25.
    label_->setGeometry(width() / 2 - 50, 5, 100, 25);
    QFont font = label_->font();
    font.setPointSize(14);
    font.setBold(true);
    label_->setFont(font);
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    stop_->setObjectName(QStringLiteral("cmdWaitStop"));
    QFont small = stop_->font();
    small.setPointSize(8);
    stop_->setFont(small);
    // 74 wide and centred: x = 75 - 37 = 38, with its top 25 px above the bottom edge: y = 56 - 25
    // = 31.
    stop_->setGeometry(width() / 2 - 37, height() - 25, 74, 19);
    connect(stop_, &QPushButton::clicked, this, &WaitPanel::stopClicked);
    hide();
}

void WaitPanel::setCaption(const QString& text) {
    label_->setText(text);
}

void WaitPanel::setColours(WinColor font, WinColor panel) {
    SetWindowColor(this, panel);
    SetTextColor(label_, font);
}

void WaitPanel::showCentred() {
    CenterInParent(this);
    raise();
    show();
}

} // namespace vantrel
