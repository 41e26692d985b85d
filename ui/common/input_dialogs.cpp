/*
 * Three modal input dialogs: one text field, two text fields, and a pick-list with a gradient
 * heading. Each constructor builds named controls and key filters, setUp lays them out in pixels
 * from a parameters struct, and an Execute function drives the whole run. That function copies the
 * parameters from the ProgramContext and translates their texts with LookupMessage. It then sets
 * the button captions, centres the dialog, runs exec and reads the values back. Enter clicks Ok
 * and Escape clicks Cancel. Cancelling a text dialog clears its fields, so the caller then reads
 * empty text.
 */
#include "ui/common/input_dialogs.h"

#include "core/util/text_utils.h"
#include "ui/common/accessible_names.h"
#include "ui/common/colors.h"
#include "ui/common/message_box.h"
#include "ui/common/program_context.h"
#include "ui/common/window_flags.h"
#include "ui/common/window_utils.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vantrel {

namespace {

// Pixel sizes shared by the three layouts; the buttons sit at y 6 inside the 36-pixel panel.
constexpr int kPanelHeight = 36;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kFieldHeight = 21;

// With autoDefault off, a focused button does not become the dialog's default, so Enter reaches
// the dialogs' event filters instead.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->resize(kButtonWidth, kButtonHeight);
    return button;
}

// The object name pPANEL is what the gradient style sheet in TdlgTableName3D::setUp selects.
QFrame* makePanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("pPANEL"));
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Only the height is fixed here; each setUp gives the field its position and width.
QLineEdit* makeEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->resize(edit->width(), kFieldHeight);
    return edit;
}

// Matches both the main Return key and the keypad Enter.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Ctrl+Z as a key of its own (character 26), not the field's undo.
bool isCtrlZ(const QKeyEvent* key) {
    // Ctrl+Shift+Z and Ctrl+Alt+Z do not match, so those reach the field as usual.
    return key->key() == Qt::Key_Z && (key->modifiers() & Qt::ControlModifier) &&
           !(key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier));
}

// With autoSelect the whole value is selected, so typing replaces it; otherwise nothing is
// selected.
void fillField(QLineEdit* edit, const QString& value, bool autoSelect) {
    edit->setText(value);
    if (autoSelect)
        edit->selectAll();
    else
        edit->deselect();
}

// Gives "#rrggbb" for use in a style sheet; QColor::HexRgb leaves out any alpha.
QString cssColour(WinColor colour, const QPalette& palette) {
    return ToQColor(colour, palette).name(QColor::HexRgb);
}

// The heading of the pick-list dialog; the caption is plain text within it.
const QString kHeadingTemplate =
    QStringLiteral("<B><FONT face=\"Verdana\"><P align=\"center\">#TEXT#</P></FONT></B>");

// The dialogs' buttons speak the user's language: Ok and Cancel as in the message boxes.
void setOkCancelCaptions(QDialog& dialog, const ProgramContext& context, const QString& ok) {
    // Buttons are found by object name, so this serves all three dialogs, and a name that is not
    // found is skipped. Ok takes the caller's caption; Cancel always takes buttonCaptions[1].
    if (auto* button = dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")))
        button->setText(ok);
    if (auto* button = dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")))
        button->setText(context.buttonCaptions[1]);
}

} // namespace

// ---------------------------------------------------------------- TTextEdit

TTextEdit::TTextEdit(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("TextEdit"));
    comment_ = makeLabel(this, "Coments");
    QFont bold = comment_->font();
    bold.setBold(true);
    comment_->setFont(bold);
    label_ = makeLabel(this, "Label1");
    edit_ = makeEdit(this, "EditText");
    label_->setBuddy(edit_); // the label names the field, for screen readers too
    panel_ = makePanel(this);
    ok_ = makeButton(panel_, "cmdOk", QStringLiteral("&Ok"));
    cancel_ = makeButton(panel_, "cmdCancel", QStringLiteral("&Anuluj"));
    // Ok ends at once with mrOk, while Cancel goes through cancel(), which first clears the field.
    connect(ok_, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel_, &QPushButton::clicked, this, &TTextEdit::cancel);
    // The field, both buttons and the dialog itself are filtered, so the keys work whichever of
    // them has the focus.
    for (QWidget* w : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(ok_),
                       static_cast<QWidget*>(cancel_), static_cast<QWidget*>(this)})
        w->installEventFilter(this);
    KeepControlsNamed(this);
}

// The width is fixed at 252; everything below the optional comment line moves down with it.
void TTextEdit::setUp(const TTextEditParameters& p) {
    setWindowTitle(p.Caption);
    ok_->setFlat(p.Flat);
    cancel_->setFlat(p.Flat);
    SetWindowColor(this, p.FormColor);
    SetWindowColor(panel_, p.PanelColor);
    SetFieldColor(edit_, p.EditColor);
    label_->setText(p.Label);
    label_->adjustSize();

    constexpr int width = 252;
    // The comment line is shown only when it has non-space text. Without it the field sits at y 5
    // and the dialog is 5+21+11+36 = 73 high; with it the field sits at y 25 and the height is 93.
    const bool withComment = !DeleteSpaces(p.Comment).isEmpty();
    const int fieldTop = withComment ? 25 : 5;
    comment_->setVisible(withComment);
    if (withComment) {
        comment_->setText(p.Comment);
        comment_->setGeometry(6, 5, width - 12, 17);
    }
    label_->move(6, fieldTop + 4);
    // The field starts 5 px right of the label and is at least 60 wide. Example: a label 50 wide
    // at x 6 gives fieldLeft 61 and a width of 252-61-6 = 185.
    const int fieldLeft = label_->x() + label_->width() + 5;
    edit_->setGeometry(fieldLeft, fieldTop, std::max(60, width - fieldLeft - 6), kFieldHeight);
    const int panelTop = fieldTop + kFieldHeight + 11;
    panel_->setGeometry(0, panelTop, width, kPanelHeight);
    // The buttons are centred about x 126: Ok spans 46–121 and Cancel spans 131–206.
    ok_->move(width / 2 - kButtonWidth - 5, 6);
    cancel_->move(width / 2 + 5, 6);
    setFixedSize(width, panelTop + kPanelHeight);

    // The field is filled and focused after the layout, so it starts selected or not as
    // p.AutoSelect asks.
    fillField(edit_, p.Value, p.AutoSelect);
    edit_->setFocus();
}

QString TTextEdit::text() const {
    return edit_->text();
}

// Escape handled by QDialog and closing the window both come here, so the field is cleared and the
// result is mrCancel.
void TTextEdit::reject() {
    cancel();
}

void TTextEdit::cancel() {
    edit_->clear();
    done(mrCancel);
}

// Enter and Escape go through click(), so they follow the same path as the mouse. Ctrl+Z ends with
// kCtrlZResult and keeps the typed text.
bool TTextEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            ok_->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cancel_->click();
            return true;
        }
        if (isCtrlZ(key)) {
            done(kCtrlZResult);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The parameters are a copy, so translating them leaves the context's own set unchanged. The text
// is read after exec: it is empty after a cancel and kept after Ctrl+Z. The return value is mrOk,
// mrCancel or kCtrlZResult.
int ExecuteTextEdit(ProgramContext& context, QString& text) {
    TTextEdit dialog(context.dialogParent());
    TTextEditParameters p = context.textEditParameters;
    p.Caption = context.LookupMessage(p.Caption);
    p.Label = context.LookupMessage(p.Label);
    p.Comment = context.LookupMessage(p.Comment);
    dialog.setUp(p);
    setOkCancelCaptions(dialog, context, context.buttonCaptions[0]);
    CenterInParent(&dialog);
    const int result = dialog.exec();
    text = dialog.text();
    return result;
}

// ---------------------------------------------------------------- TText2Edit

TText2Edit::TText2Edit(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("Text2Edit"));
    label1_ = makeLabel(this, "Label1");
    label2_ = makeLabel(this, "Label2");
    edit1_ = makeEdit(this, "EditText1");
    edit2_ = makeEdit(this, "EditText2");
    label1_->setBuddy(edit1_);
    label2_->setBuddy(edit2_);
    panel_ = makePanel(this);
    ok_ = makeButton(panel_, "cmdOk", QStringLiteral("&Ok"));
    cancel_ = makeButton(panel_, "cmdCancel", QStringLiteral("&Anuluj"));
    connect(ok_, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel_, &QPushButton::clicked, this, &TText2Edit::cancel);
    for (QWidget* w :
         {static_cast<QWidget*>(edit1_), static_cast<QWidget*>(edit2_), static_cast<QWidget*>(ok_),
          static_cast<QWidget*>(cancel_), static_cast<QWidget*>(this)})
        w->installEventFilter(this);
    KeepControlsNamed(this);
}

// The labels start at x 8, at y 12 and y 40, 4 px below their fields at y 8 and y 36.
void TText2Edit::setUp(const TText2EditParameters& p) {
    setWindowTitle(p.Caption);
    ok_->setFlat(p.Flat);
    cancel_->setFlat(p.Flat);
    SetWindowColor(this, p.FormColor);
    SetWindowColor(panel_, p.PanelColor);
    SetFieldColor(edit1_, p.EditColor);
    SetFieldColor(edit2_, p.EditColor);
    label1_->setText(p.Label1);
    label2_->setText(p.Label2);
    label1_->adjustSize();
    label2_->adjustSize();
    label1_->move(8, 12);
    label2_->move(8, 40);

    // The fields stand in one column right of the longer label; the shorter label moves to end where the
    // longer one ends.
    constexpr int fieldWidth = 150;
    const int right1 = label1_->x() + label1_->width();
    const int right2 = label2_->x() + label2_->width();
    int fieldLeft;
    // Example: label1 is 40 wide (right edge 48) and label2 is 60 wide (right edge 68). The else
    // branch runs, fieldLeft becomes 73, label1 moves to x 28, and the dialog is 73+150+10 = 233
    // wide.
    if (right2 < right1) {
        fieldLeft = right1 + 5;
        label2_->move(right1 - label2_->width(), label2_->y());
    } else {
        fieldLeft = right2 + 5;
        label1_->move(right2 - label1_->width(), label1_->y());
    }
    edit1_->setGeometry(fieldLeft, 8, fieldWidth, kFieldHeight);
    edit2_->setGeometry(fieldLeft, 36, fieldWidth, kFieldHeight);
    const int width = edit2_->x() + edit2_->width() + 10;
    constexpr int panelTop = 63;
    panel_->setGeometry(0, panelTop, width, kPanelHeight);
    // Ok starts 85 px left of the centre and Cancel starts 30 px after Ok's right edge, which with
    // 75-pixel buttons is 20 px right of the centre.
    ok_->move(width / 2 - 85, 6);
    cancel_->move(ok_->x() + ok_->width() + 30, 6);
    setFixedSize(width, panelTop + kPanelHeight);

    // A single AutoSelect flag applies to both fields.
    fillField(edit1_, p.Value1, p.AutoSelect);
    fillField(edit2_, p.Value2, p.AutoSelect);
    edit1_->setFocus();
}

TText2EditResult TText2Edit::texts() const {
    return {edit1_->text(), edit2_->text()};
}

void TText2Edit::reject() {
    cancel();
}

// Both fields are cleared, so texts() returns two empty strings after any cancel.
void TText2Edit::cancel() {
    edit1_->clear();
    edit2_->clear();
    done(mrCancel);
}

bool TText2Edit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            ok_->click();
            return true;
        }
        // Here Ctrl+Z is an ordinary cancel, unlike in TTextEdit.
        if (key->key() == Qt::Key_Escape || isCtrlZ(key)) {
            cancel_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The exec result is only stored in context.text2EditResult; callers must check it there, because
// the returned texts are empty after a cancel.
TText2EditResult ExecuteText2Edit(ProgramContext& context) {
    TText2Edit dialog(context.dialogParent());
    TText2EditParameters p = context.text2EditParameters;
    p.Caption = context.LookupMessage(p.Caption);
    p.Label1 = context.LookupMessage(p.Label1);
    p.Label2 = context.LookupMessage(p.Label2);
    // The captions first: the fields are placed after the labels' widths.
    setOkCancelCaptions(dialog, context, context.buttonCaptions[0]);
    dialog.setUp(p);
    CenterInParent(&dialog);
    context.text2EditResult = dialog.exec();
    return dialog.texts();
}

// ---------------------------------------------------------------- TdlgTableName3D

TdlgTableName3D::TdlgTableName3D(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    // The top frame holds the rich-text heading; the optional header below it wraps and is
    // centred.
    setObjectName(QStringLiteral("dlgTableName3D"));
    top_ = new QFrame(this);
    top_->setObjectName(QStringLiteral("pTOP"));
    heading_ = makeLabel(top_, "lbCaption");
    heading_->setTextFormat(Qt::RichText);
    heading_->setWordWrap(true);
    header_ = makeLabel(this, "Header");
    header_->setWordWrap(true);
    header_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_ = makeLabel(this, "Label1");
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("List"));
    panel_ = makePanel(this);
    ok_ = makeButton(panel_, "cmdOk", QStringLiteral("&Dalej"));
    cancel_ = makeButton(panel_, "cmdCancel", QStringLiteral("&Anuluj"));
    connect(ok_, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Each change of choice enables or disables Ok and updates the dialog's tool tip.
    connect(list_, &QComboBox::currentIndexChanged, this, &TdlgTableName3D::selectionChanged);
    // Only the dialog and the list are filtered, and only for Escape.
    installEventFilter(this);
    list_->installEventFilter(this);
    KeepControlsNamed(this);
}

void TdlgTableName3D::setUp(const TMyListaParameters& p) {
    constexpr int width = 269;
    constexpr int topHeight = 30;

    // Ok stays disabled until selectionChanged sees a valid index.
    ok_->setEnabled(false);
    for (QPushButton* b : {ok_, cancel_}) {
        QPalette palette = b->palette();
        palette.setColor(QPalette::ButtonText, ToQColor(p.ButtonFontColor, palette));
        b->setPalette(palette);
    }
    QString heading = kHeadingTemplate;
    // The caption is HTML-escaped, so characters such as < show literally in the rich-text
    // heading.
    heading = ReplaceTextAll(heading, QStringLiteral("#TEXT#"), p.Caption.toHtmlEscaped());
    heading_->setText(heading);

    SetWindowColor(this, p.Color);
    SetFieldColor(list_, p.ListColor);
    // The heading fades from Color2 down to Color, and the button panel fades from Color to
    // Color2, so both meet the window's own colour at their inner edges.
    const QString c1 = cssColour(p.Color, palette());
    const QString c2 = cssColour(p.Color2, palette());
    top_->setStyleSheet(QStringLiteral("QFrame#pTOP { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                       "stop:0 %1, stop:1 %2); }")
                            .arg(c2, c1));
    panel_->setStyleSheet(QStringLiteral("QFrame#pPANEL { background: qlineargradient(x1:0, y1:0, x2:0, "
                                         "y2:1, stop:0 %1, stop:1 %2); }")
                              .arg(c1, c2));

    // Filling the list makes the first item current. selectionChanged is called directly because
    // no change signal comes when the index is already 0. With no items the index is -1, so Ok
    // stays disabled and the tool tip is empty.
    list_->clear();
    list_->addItems(p.Items);
    if (list_->count() > 0)
        list_->setCurrentIndex(0);
    selectionChanged(list_->currentIndex());

    QFont labelFont = label_->font();
    if (!p.FontName.isEmpty())
        labelFont.setFamily(p.FontName);
    label_->setFont(labelFont);
    header_->setFont(labelFont);
    label_->setText(p.Label);
    label_->adjustSize();

    // The header's height comes from heightForWidth at 253 px, and the content starts 6 px below
    // it. Without a header the content starts at y 33.
    const bool withHeader = !DeleteSpaces(p.Header).isEmpty();
    header_->setVisible(withHeader);
    int contentTop = topHeight + 3;
    if (withHeader) {
        header_->setText(p.Header);
        const int headerHeight = header_->heightForWidth(width - 16);
        header_->setGeometry(8, topHeight + 4, width - 16, headerHeight);
        contentTop = header_->y() + headerHeight + 6;
    }
    top_->setGeometry(0, 0, width, topHeight);
    heading_->setGeometry(4, 2, width - 8, topHeight - 4);
    label_->move(8, contentTop + 3);
    const int listLeft = label_->x() + label_->width() + 6;
    // The list fills the width up to 8 px from the right edge and takes its height from sizeHint.
    list_->setGeometry(listLeft, contentTop, width - listLeft - 8, list_->sizeHint().height());
    const int panelTop = list_->y() + list_->height() + 8;
    panel_->setGeometry(0, panelTop, width, kPanelHeight);
    ok_->move(width / 2 - kButtonWidth - 5, 6);
    cancel_->move(width / 2 + 5, 6);
    setFixedSize(width, panelTop + kPanelHeight);
    // The heading panel is the title.
    SetCaptionHidden(this, true);
    list_->setFocus();
}

void TdlgTableName3D::reject() {
    done(mrCancel);
}

// A negative index means the list is empty. The tool tip shows the whole chosen text, which the
// closed list may cut short.
void TdlgTableName3D::selectionChanged(int index) {
    ok_->setEnabled(index >= 0);
    setToolTip(index >= 0 ? list_->itemText(index) : QString());
}

// Escape ends with mrCancel; every other key goes to the list and the dialog as usual.
bool TdlgTableName3D::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            done(mrCancel);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The Ok caption is the translation of "&Dalej". The index and text are read whatever the result,
// so after a cancel they still hold the current choice, and the caller must check the return
// value.
int ExecuteMyLista(ProgramContext& context, QString& text, int& index) {
    TdlgTableName3D dialog(context.dialogParent());
    TMyListaParameters p = context.myListaParameters;
    p.Caption = context.LookupMessage(p.Caption);
    p.Label = context.LookupMessage(p.Label);
    p.Header = context.LookupMessage(p.Header);
    dialog.setUp(p);
    setOkCancelCaptions(dialog, context, context.LookupMessage(QStringLiteral("&Dalej")));
    CenterInParent(&dialog);
    const int result = dialog.exec();
    index = dialog.list()->currentIndex();
    text = dialog.list()->currentText();
    return result;
}

} // namespace vantrel
