#pragma once

#include <QDialog>
#include <QSpinBox>

class QLabel;
class QLineEdit;
class QPushButton;

// Small widgets of the editor window.
namespace vantrel {

// A spin field of the line fields: time components show two digits ('05'); H1, FS and FE change only
// by their arrows (the text cannot be typed).
class TSpinField : public QSpinBox {
    Q_OBJECT

public:
    explicit TSpinField(QWidget* parent = nullptr);

    void setTwoDigits(bool on) { twoDigits_ = on; }
    void setArrowsOnly(bool on);
    bool arrowsOnly() const;
    // The stored text shown as it is: a number sets the value, anything else shows as the lowest value.
    void showStoredText(const QString& text);

protected:
    QString textFromValue(int value) const override;

private:
    bool twoDigits_ = false;
};

// The find dialog: not modal, searches downwards for a text; no whole-word, direction or case choices.
class TFindDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QPushButton* findNext() const { return findNext_; }
    void setTexts(const QString& caption, const QString& label, const QString& findNext,
                  const QString& close);

signals:
    void find(const QString& text);

private:
    QLineEdit* field_;
    QPushButton* findNext_;
    QPushButton* close_;
    QLabel* label_;
};

} // namespace vantrel
