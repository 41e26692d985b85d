#pragma once

#include "core/config/language.h"
#include "core/config/layout.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>

class QLabel;
class QPushButton;
class QFrame;

// The program's own message box: every question, warning, error and information goes through it. The
// caller chooses the icon, one to three buttons and the colours; the button captions come from the
// language file (ProgramContext::buttonCaptions).
namespace vantrel {

class ProgramContext;

enum class ButtonKind : quint8 { Ok = 0, Cancel, Help, Yes, No, Close, Abort, Retry, Ignore, All };
enum class MessageIcon : quint8 { Information = 0, Warning, Question, Error };

// Modal results, as callers compare them.
inline constexpr int mrNone = 0; // Help and Close leave the box open
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2; // also Escape and closing the window
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 8;

int ModalResultOf(ButtonKind kind);

// Shows the box modally over the main window and returns the modal result. colours: window background,
// button panel, message text; -1 leaves one as designed, an empty list all three. With show false nothing
// appears and the result is the first button's (so a Yes/No question not shown answers Yes).
int ShowKomunikat(const ProgramContext& context, MessageIcon icon, const QString& caption,
                  const QString& text, const QList<ButtonKind>& buttons, const QList<WinColor>& colours,
                  bool show = true);
// The same with the layout's message-box colours (WINDOWS_MSG_TLO, WINDOWS_MSG_PANEL, WINDOWS_MSG_FONT).
int ShowKomunikat(const ProgramContext& context, MessageIcon icon, const QString& caption,
                  const QString& text, const QList<ButtonKind>& buttons);
QList<WinColor> LayoutMessageColours(const TGrafika& layout);

// The box itself (objectName "OknoKomunikatu"): client 292 x 123, icon 48 x 48 at (3, 15), the bold
// message centred around x = 170 and wrapped at 235 pixels, and the button panel "pPANEL" with "Button1"
// to "Button3". Enter clicks the first button, Escape ends with mrCancel whatever the buttons are.
class TOknoKomunikatu : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 292;
    static constexpr int kClientHeight = 123;
    static constexpr int kMaxTextWidth = 235;
    static constexpr int kTextCentre = 170;

    TOknoKomunikatu(const ButtonCaptions& captions, QWidget* parent = nullptr);

    void setUp(MessageIcon icon, const QString& caption, const QString& text,
               const QList<ButtonKind>& buttons, const QList<WinColor>& colours);

    QLabel* messageLabel() const { return message_; }
    QPushButton* button(int index) const { return buttons_[std::size_t(index)]; }

    // The result a click on button index gives (mrNone: the box stays open).
    int resultOfButton(int index) const;

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clickButton(int index);
    void placeMessage(const QString& text);

    ButtonCaptions captions_;
    std::array<ButtonKind, 3> kinds_{ButtonKind::Ok, ButtonKind::Ok, ButtonKind::Ok};
    std::array<QPushButton*, 3> buttons_{};
    QLabel* icon_;
    QLabel* message_;
    QFrame* panel_;
};

} // namespace vantrel
