#pragma once

#include <QDialog>
#include <QSpinBox>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Small widgets of the editor window.
namespace vantrel {

// A spin field of the line fields: time components show two digits ('05'); H1, FS and FE change only
// by their arrows (the text cannot be typed). A typed value is taken when the user finishes it (Enter,
// Tab, the focus leaving), a step of the arrows or the wheel at once.
class TSpinField : public QSpinBox {
    Q_OBJECT

public:
    explicit TSpinField(QWidget* parent = nullptr);

    void setTwoDigits(bool on) { twoDigits_ = on; }
    void setArrowsOnly(bool on);
    bool arrowsOnly() const { return arrowsOnly_; }
    // Shows a stored value exactly as it is stored, without a signal. A value of digits within the range
    // sets the value ('0100' shows as '0100' until it is changed); any other (empty, not a number, out of
    // range) is shown as it is and the field is read-only until the next value. False in that case.
    bool showStoredText(const QString& text);
    // The field shows a stored text it cannot hold (see showStoredText).
    bool showsUnheldText() const { return unheld_; }
    // The lowest value the arrows and the wheel may bring the field down to (nullopt: the minimum); read
    // at each step. A value below it that is shown stays; it can still be stepped up or typed.
    void setStepFloor(std::function<std::optional<int64_t>()> floor) { stepFloor_ = std::move(floor); }
    void stepBy(int steps) override;

protected:
    QString textFromValue(int value) const override;
    StepEnabled stepEnabled() const override;

private:
    bool twoDigits_ = false;
    bool arrowsOnly_ = false;
    bool unheld_ = false;
    std::optional<QString> storedText_; // shown while the value is storedValue_
    int storedValue_ = 0;
    std::function<std::optional<int64_t>()> stepFloor_;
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
