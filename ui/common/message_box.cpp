/*
 * Builds and runs the program's modal message box. ShowKomunikat either returns the first button's
 * result without showing anything, or creates a TOknoKomunikatu, calls setUp, centres it, beeps
 * and runs it with exec. The constructor creates all three buttons once. setUp, which must follow
 * it, picks the button kinds, places or hides the buttons from kButtonLefts, applies the colours
 * and hands the text to placeMessage, which sizes the label and may enlarge the box. Clicks map a
 * button's kind through ModalResultOf, and eventFilter on the box and every button takes Escape
 * and Enter first.
 */
#include "ui/common/message_box.h"

#include "ui/common/accessible_names.h"
#include "ui/common/colors.h"
#include "ui/common/program_context.h"
#include "ui/common/window_flags.h"
#include "ui/common/window_utils.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace vantrel {

namespace {

constexpr int kPanelHeight = 33;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 4;
constexpr int kIconSize = 48;
constexpr int kGlyphSize = 16;
// Marks a slot unused at that button count: setUp hides any button whose left edge is kOutside,
// and 500 lies beyond the 292-pixel client width anyway.
constexpr int kOutside = 500;

// Left edges of the three buttons by the number given.
constexpr std::array<std::array<int, 3>, 3> kButtonLefts{{
    {105, kOutside, kOutside},
    {52, 168, kOutside},
    {17, 109, 201},
}};

// The final return covers a value outside the enum's listed cases, so the icon always has a
// standard pixmap.
QStyle::StandardPixmap iconPixmap(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    }
    return QStyle::SP_MessageBoxInformation;
}

// Abort, Retry, Ignore and All borrow the browser stop and reload, discard and apply pixmaps;
// unknown values fall back to the Ok glyph.
QStyle::StandardPixmap glyphPixmap(ButtonKind kind) {
    switch (kind) {
    case ButtonKind::Ok:
        return QStyle::SP_DialogOkButton;
    case ButtonKind::Cancel:
        return QStyle::SP_DialogCancelButton;
    case ButtonKind::Help:
        return QStyle::SP_DialogHelpButton;
    case ButtonKind::Yes:
        return QStyle::SP_DialogYesButton;
    case ButtonKind::No:
        return QStyle::SP_DialogNoButton;
    case ButtonKind::Close:
        return QStyle::SP_DialogCloseButton;
    case ButtonKind::Abort:
        return QStyle::SP_BrowserStop;
    case ButtonKind::Retry:
        return QStyle::SP_BrowserReload;
    case ButtonKind::Ignore:
        return QStyle::SP_DialogDiscardButton;
    case ButtonKind::All:
        return QStyle::SP_DialogApplyButton;
    }
    return QStyle::SP_DialogOkButton;
}

// The message as the label shows it: "&x" underlines x and "&&" is one ampersand (as in the captions of
// the program's labels), line breaks are kept, blanks are not collapsed.
QString labelHtml(const QString& text) {
    // pre-wrap keeps runs of blanks. Example: "Save && E&xit" becomes "Save &amp; E<u>x</u>it"
    // inside this div.
    QString html = QStringLiteral("<div style=\"white-space:pre-wrap\">");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The bound check guarantees a following character to pair with the ampersand.
        if (c == QLatin1Char('&') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            if (next == QLatin1Char('&'))
                html += QStringLiteral("&amp;");
            else if (next == QLatin1Char('\r') || next == QLatin1Char('\n'))
                --i; // a lone ampersand before a break shows nothing
            else
                html += QStringLiteral("<u>") + QString(next).toHtmlEscaped() + QStringLiteral("</u>");
        } else if (c == QLatin1Char('&')) {
            // a trailing ampersand shows nothing
        } else if (c == QLatin1Char('\r')) {
            // A CR followed by LF counts as one break, not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            html += QStringLiteral("<br>");
        } else if (c == QLatin1Char('\n')) {
            html += QStringLiteral("<br>");
        } else {
            // Escaping makes "<" or ">" in the message show literally instead of being taken as
            // markup.
            html += QString(c).toHtmlEscaped();
        }
    }
    return html + QStringLiteral("</div>");
}

} // namespace

// Help and Close map to mrNone, which clickButton treats as "stay open". ShowKomunikat with show
// false also uses this mapping for its answer.
int ModalResultOf(ButtonKind kind) {
    switch (kind) {
    case ButtonKind::Ok:
        return mrOk;
    case ButtonKind::Cancel:
        return mrCancel;
    case ButtonKind::Help:
    case ButtonKind::Close:
        return mrNone;
    case ButtonKind::Yes:
        return mrYes;
    case ButtonKind::No:
        return mrNo;
    case ButtonKind::Abort:
        return mrAbort;
    case ButtonKind::Retry:
        return mrRetry;
    case ButtonKind::Ignore:
        return mrIgnore;
    case ButtonKind::All:
        return mrAll;
    }
    return mrNone;
}

// The order matches the colours parameter of ShowKomunikat: window background, button panel,
// message text.
QList<WinColor> LayoutMessageColours(const TGrafika& layout) {
    return {layout.WINDOWS_MSG_TLO, layout.WINDOWS_MSG_PANEL, layout.WINDOWS_MSG_FONT};
}

TOknoKomunikatu::TOknoKomunikatu(const ButtonCaptions& captions, QWidget* parent)
    : QDialog(parent), captions_(captions) {
    setObjectName(QStringLiteral("OknoKomunikatu"));
    setWindowFlags(kFixedDialogFlags);
    setFixedSize(kClientWidth, kClientHeight);

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("Image1"));
    icon_->setGeometry(3, 15, kIconSize, kIconSize);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lbKomunikat"));
    // Rich text is needed because placeMessage feeds the label the HTML from labelHtml.
    message_->setTextFormat(Qt::RichText);
    message_->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("pPANEL"));
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setGeometry(0, kClientHeight - kPanelHeight, kClientWidth, kPanelHeight);
    // All three buttons exist from the start; setUp only positions, labels, shows or hides them,
    // so each index keeps the same button.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(panel_);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        // No button turns default on focus; Enter is handled in eventFilter instead, always on the
        // first button.
        b->setAutoDefault(false);
        b->setIconSize(QSize(kGlyphSize, kGlyphSize));
        // The focused button receives the key presses itself, so the box must filter each button
        // as well as itself.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        buttons_[std::size_t(i)] = b;
    }
    installEventFilter(this);
    KeepControlsNamed(this);
}

void TOknoKomunikatu::setUp(MessageIcon icon, const QString& caption, const QString& text,
                            const QList<ButtonKind>& buttons, const QList<WinColor>& colours) {
    // An empty list becomes a single Ok and more than three are cut to the first three. Slots
    // beyond the count keep whatever kinds_ held before, but their buttons are hidden.
    const QList<ButtonKind> kinds = buttons.isEmpty() ? QList<ButtonKind>{ButtonKind::Ok} : buttons.mid(0, 3);
    for (int i = 0; i < kinds.size(); ++i)
        kinds_[std::size_t(i)] = kinds[i];

    setWindowTitle(caption);
    icon_->setPixmap(style()->standardIcon(iconPixmap(icon), nullptr, this).pixmap(kIconSize, kIconSize));

    // An empty list leaves all colours untouched; a shorter list passes -1 for the missing
    // entries.
    if (!colours.isEmpty()) {
        SetWindowColor(this, colours.value(0, -1));
        SetWindowColor(panel_, colours.value(1, -1));
        SetTextColor(message_, colours.value(2, -1));
    }

    // kinds holds one to three entries here, so the row index is always 0 to 2; with two kinds the
    // buttons sit at 52 and 168, leaving 41 pixels between them.
    const auto& lefts = kButtonLefts[std::size_t(kinds.size() - 1)];
    for (std::size_t i = 0; i < 3; ++i) {
        QPushButton* b = buttons_[i];
        if (int(i) >= kinds.size() || lefts[i] == kOutside) {
            b->hide();
            continue;
        }
        const ButtonKind kind = kinds_[i];
        b->setGeometry(lefts[i], kButtonTop, kButtonWidth, kButtonHeight);
        // The captions are indexed by the enum value of the kind.
        b->setText(captions_[std::size_t(kind)]);
        b->setIcon(style()->standardIcon(glyphPixmap(kind), nullptr, b));
        b->show();
    }
    buttons_[0]->setFocus();
    placeMessage(text);
}

void TOknoKomunikatu::placeMessage(const QString& text) {
    // Wrapping goes off first so adjustSize measures the message's natural width, one line per
    // break.
    message_->setWordWrap(false);
    message_->setText(labelHtml(text));
    message_->adjustSize();
    int width = message_->width();
    int height = message_->height();
    if (width > kMaxTextWidth) {
        width = kMaxTextWidth;
        message_->setWordWrap(true);
        // Too wide: the width is pinned at 235 and the height recomputed for wrapped lines.
        height = message_->heightForWidth(width);
    }
    // Example: a 20-pixel-high message starts at (110 - 20) / 3 = 30. A 200-pixel one gives -30,
    // which is then raised to 4.
    int top = (110 - height) / 3;
    // A message taller than the designed space keeps clear of the title and the buttons: the box grows
    // instead of cutting lines off.
    const int textBottom = kClientHeight - kPanelHeight - 4;
    if (top < 4)
        top = 4;
    // For that 200-pixel message: max(123, 4 + 200 + 4 + 33) = 241, so the box grows to 241 and
    // the panel moves down to 208.
    const int clientHeight = std::max(kClientHeight, top + height + 4 + kPanelHeight);
    if (top + height > textBottom || clientHeight != kClientHeight) {
        setFixedSize(kClientWidth, clientHeight);
        panel_->move(0, clientHeight - kPanelHeight);
    }
    // The label is centred on x = 170. A full 235-pixel width gives a left edge of 170 - 117 = 53.
    message_->setGeometry(kTextCentre - width / 2, top, width, height);
}

// Reads the kinds stored by setUp; index must be 0 to 2.
int TOknoKomunikatu::resultOfButton(int index) const {
    return ModalResultOf(kinds_[std::size_t(index)]);
}

void TOknoKomunikatu::clickButton(int index) {
    const int result = resultOfButton(index);
    if (result != mrNone)
        done(result);
}

// QDialog's own reject would return 0, which equals mrNone. Closing the window therefore reports
// mrCancel instead.
void TOknoKomunikatu::reject() {
    done(mrCancel);
}

bool TOknoKomunikatu::eventFilter(QObject* watched, QEvent* event) {
    // The box sees the keys before its buttons do.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            done(mrCancel);
            // Consuming the key stops the focused button from acting on it too.
            return true;
        }
        // Enter without Ctrl or Alt clicks the first button even when another button has the
        // focus.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // click() emits clicked, which runs clickButton(0), so a Help first button still
            // leaves the box open.
            buttons_[0]->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int ShowKomunikat(const ProgramContext& context, MessageIcon icon, const QString& caption,
                  const QString& text, const QList<ButtonKind>& buttons, const QList<WinColor>& colours,
                  bool show) {
    // Nothing is created. If the first kind is Help or Close, the answer is mrNone.
    if (!show)
        return ModalResultOf(buttons.isEmpty() ? ButtonKind::Ok : buttons.first());
    TOknoKomunikatu box(context.buttonCaptions, context.dialogParent());
    box.setUp(icon, caption, text, buttons, colours);
    // Centring comes after setUp, because placeMessage may have enlarged the box.
    CenterInParent(&box);
    QApplication::beep();
    // exec returns the value given to done: a button's result, or mrCancel from Escape or closing.
    return box.exec();
}

int ShowKomunikat(const ProgramContext& context, MessageIcon icon, const QString& caption,
                  const QString& text, const QList<ButtonKind>& buttons) {
    // This overload always shows the box.
    return ShowKomunikat(context, icon, caption, text, buttons, LayoutMessageColours(context.layout), true);
}

} // namespace vantrel
