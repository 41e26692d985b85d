#pragma once

#include <QList>
#include <QString>

class QWidget;

// Names for screen readers (and for scripted desktop tests, which find controls the same way): every
// control of a window is named from what the user sees beside it, so a language switch renames it too.
// A button takes its caption (Qt reads it live), an icon-only button the text or hint of its action, a
// field the caption of the label whose buddy it is, anything else its hint. Only what nothing on screen names
// (a grid, and what each list or grid lists) takes explicit texts, as message keys of the language file.
namespace vantrel {

// Names the controls of window (not those of other windows inside it). Names set by other code are kept.
void NameControls(QWidget* window);

// NameControls now and each time the window is shown: a dialog made per call gets its texts after it is
// constructed. The context's translation pass names its windows again after a language switch.
void KeepControlsNamed(QWidget* window);

// Explicit texts for a control: message keys (the Polish texts, as for every message), looked up through the
// window's context at each naming; the key itself serves without a language file or context. An empty key
// leaves that text to be derived.
void SetAccessibleTextKeys(QWidget* control, const QString& nameKey, const QString& descriptionKey = {});

// The control is named by the caption of another widget (a label, a button, a group box) that cannot be
// its buddy: a title field under the radio button that chooses it.
void SetNamedBy(QWidget* control, QWidget* caption);

// Tab visits the widgets in this order (where the order they were made in differs from the layout's).
void ChainTabOrder(const QList<QWidget*>& widgets);

// A caption as a name: mnemonic "&" dropped ("&&" is a plain "&"), then a trailing ":" and blanks.
QString AccessibleCaption(const QString& caption);

// A widget the naming gives a name to: buttons, fields, combo and spin boxes, sliders, lists, grids and
// text views, but not the parts Qt builds inside them (a spin box's field, a grid's headers, scroll bars).
bool IsNamedControl(const QWidget* widget);

} // namespace vantrel
