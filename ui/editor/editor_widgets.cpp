#include "ui/editor/editor_widgets.h"

#include "ui/common/window_flags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

TSpinField::TSpinField(QWidget* parent) : QSpinBox(parent) {
    setAccelerated(true);
    setKeyboardTracking(true);
}

void TSpinField::setArrowsOnly(bool on) {
    lineEdit()->setReadOnly(on);
}

bool TSpinField::arrowsOnly() const {
    return lineEdit()->isReadOnly();
}

void TSpinField::showStoredText(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    setValue(ok ? value : minimum());
}

QString TSpinField::textFromValue(int value) const {
    const QString plain = QSpinBox::textFromValue(value);
    return twoDigits_ && plain.size() == 1 ? QLatin1Char('0') + plain : plain;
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
    findNext_->setEnabled(false);
    setTexts(QStringLiteral("Znajdź"), QStringLiteral("&Znajdź:"), QStringLiteral("Znajdź &następny"),
             QStringLiteral("Anuluj"));
}

void TFindDialog::setTexts(const QString& caption, const QString& label, const QString& findNext,
                           const QString& close) {
    setWindowTitle(caption);
    label_->setText(label);
    findNext_->setText(findNext);
    close_->setText(close);
}

} // namespace vantrel
