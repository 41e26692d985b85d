/*
 * Holds two editor widgets. TSpinField is a spin box that can show a stored text in place of its
 * number, ignores arrows when that text is not a number within its range, and can limit downward
 * steps to a floor given by a callback. TFindDialog is a modeless find box that emits find with
 * the typed text each time Find next is pressed.
 */
#include "ui/editor/editor_widgets.h"

#include "ui/common/accessible_names.h"
#include "ui/common/window_flags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

TSpinField::TSpinField(QWidget* parent) : QSpinBox(parent) {
    setAccelerated(true);
    // A half-typed value is not posted: '1' of '15' would move the row before the '5' arrives.
    setKeyboardTracking(false);
}

void TSpinField::setArrowsOnly(bool on) {
    arrowsOnly_ = on;
    // Typing is blocked in arrows-only mode or while the shown text is not held; the arrows still
    // step in arrows-only mode.
    lineEdit()->setReadOnly(on || unheld_);
}

bool TSpinField::showStoredText(const QString& text) {
    // Only 1 to 10 ASCII digits count, which always fits in qint64. For example, "0042" in a range
    // of 0..99 is held, takes the value 42 and still shows "0042"; "abc" is not held, so the value
    // is set to the minimum, the field shows "abc", and the arrows do nothing.
    bool digits = !text.isEmpty() && text.size() <= 10;
    for (const QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    const qint64 number = digits ? text.toLongLong() : -1;
    const bool held = digits && number >= minimum() && number <= maximum();
    // Signals are blocked, so showing a stored text emits no value change.
    const QSignalBlocker block(this);
    unheld_ = !held;
    setReadOnly(unheld_);
    lineEdit()->setReadOnly(arrowsOnly_ || unheld_);
    // The old text is cleared before setValue, so textFromValue cannot pair it with the new value.
    storedText_.reset();
    setValue(held ? static_cast<int>(number) : minimum());
    storedValue_ = value();
    storedText_ = text;
    setSpecialValueText(QString()); // shows textFromValue again even when the value stayed
    return held;
}

QString TSpinField::textFromValue(int value) const {
    // The stored text is shown only while the value stays the one it was stored with; once stepped
    // away, the plain number is shown. With two digits on, 5 shows as "05".
    if (storedText_ && value == storedValue_)
        return *storedText_;
    const QString plain = QSpinBox::textFromValue(value);
    return twoDigits_ && plain.size() == 1 ? QLatin1Char('0') + plain : plain;
}

void TSpinField::stepBy(int steps) {
    if (unheld_)
        return;
    if (steps < 0 && stepFloor_) {
        if (const std::optional<int64_t> floor = stepFloor_()) {
            if (value() <= *floor)
                return;
            // Downward steps stop at the floor: at value 10 with floor 7, a step of -5 becomes
            // max(-5, -3) = -3 and lands on 7.
            steps = static_cast<int>(std::max<int64_t>(steps, *floor - value()));
        }
    }
    QSpinBox::stepBy(steps);
}

QAbstractSpinBox::StepEnabled TSpinField::stepEnabled() const {
    StepEnabled enabled = QSpinBox::stepEnabled();
    if (stepFloor_ && (enabled & StepDownEnabled)) {
        if (const std::optional<int64_t> floor = stepFloor_(); floor && value() <= *floor)
            enabled &= ~StepDownEnabled;
    }
    return enabled;
}

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent, kDialogFlags) {
    setObjectName(QStringLiteral("findDlg"));
    setModal(false);
    label_ = new QLabel(this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("EditFind"));
    label_->setBuddy(field_);
    findNext_ = new QPushButton(this);
    findNext_->setObjectName(QStringLiteral("cmdFindNext"));
    // Being the default button, Find next is what Enter presses, and each press emits find; the
    // dialog stays open.
    findNext_->setDefault(true);
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("cmdClose"));
    auto* row = new QHBoxLayout;
    row->addWidget(label_);
    row->addWidget(field_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext_);
    buttons->addWidget(close_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addLayout(buttons);
    connect(findNext_, &QPushButton::clicked, this, [this] { emit find(field_->text()); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(field_, &QLineEdit::textChanged, this,
            [this](const QString& text) { findNext_->setEnabled(!text.isEmpty()); });
    // Find next stays disabled until some text is typed.
    findNext_->setEnabled(false);
    // Polish texts are the defaults, and setTexts can replace all four.
    setTexts(QStringLiteral("Znajdź"), QStringLiteral("&Znajdź:"), QStringLiteral("Znajdź &następny"),
             QStringLiteral("Anuluj"));
    KeepControlsNamed(this);
}

void TFindDialog::setTexts(const QString& caption, const QString& label, const QString& findNext,
                           const QString& close) {
    setWindowTitle(caption);
    label_->setText(label);
    findNext_->setText(findNext);
    close_->setText(close);
}

} // namespace vantrel
