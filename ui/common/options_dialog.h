#pragma once

#include "core/config/layout.h"
#include "core/config/options.h"
#include "ui/common/speller_languages.h"

#include <QDialog>
#include <QGroupBox>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vantrel {

class ProgramContext;

// The NFO group of the options dialog: one check box per NFO line, each writing its bit of the context's
// NfoFields as soon as it changes; "Wszystko" checks all, "Inwersja" inverts each.
class TframeNFO : public QGroupBox {
    Q_OBJECT

public:
    TframeNFO(ProgramContext& context, QWidget* parent = nullptr);

    // Loads the check boxes from NfoFields (entering the frame).
    void FrameEnter();
    QCheckBox* checkBox(NfoField field) const;
    // The captions in the current language (they are also the labels of the NFO lines).
    void retranslate();

private:
    ProgramContext& context_;
    std::array<QCheckBox*, 12> boxes_{};
};

// The options dialog ("Opcje programu"). It works on the live records of the context: every check box
// writes its field at once; Cancel puts the options and the layout back as they were when the dialog
// was shown (NfoFields keep their changes); Ok, Zastosuj and Cancel all end in ApplyOptions.
class TdlgOptions : public QDialog {
    Q_OBJECT

public:
    TdlgOptions(ProgramContext& context, QWidget* parent = nullptr);

    // The options button of the main window: modal, "Ogólne" in front.
    int execGeneral();
    // The speller asks for its options: the "Słowniki" page alone, then the speller is set up again.
    int ShowSpellerOptions();

    // Re-applies layout, language, button captions, file-name suffix, speller and dictionary.
    void ApplyOptions();
    // The captions and hints in the current language (done again whenever the language changes).
    void retranslate();

    // Where the speller dictionaries are looked for (tests point it at their own folder).
    void setSpellerFolders(const QStringList& folders) { spellerFolders_ = folders; }

    QTabWidget* pages() const { return pgControl_; }
    TframeNFO* frameNFO() const { return frameNFO_; }

public Q_SLOTS:
    void reject() override; // Escape and the window's close button are Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct OptionBox {
        QCheckBox* box;
        bool TOptions::*field;
    };

    void buildGeneralPage(QWidget* page);
    void buildDictionaryPage(QWidget* page);
    void FormShow();
    void fitSize();
    void fillLanguages();
    void ShowLanguageInfo();
    void loadControls();
    void selectSpellerLanguage();
    void enableSpellerOptions(QChar letter);
    void cbLanguageChange(int index);
    void cbLangChange(int index);
    void cmdDictOrtClick();
    void cmdOkClick(QPushButton* sender);

    ProgramContext& context_;
    TOptions optionsCopy_;
    TGrafika layoutCopy_;
    QList<SpellerLanguage> spellerLanguages_;
    QStringList spellerFolders_;
    QList<OptionBox> optionBoxes_;

    QTabWidget* pgControl_;
    QWidget* tabGeneral_;
    QWidget* tabDictionary_;
    QWidget* pages_;
    QComboBox* cbLang_;
    QLabel* lbVer_;
    QLabel* lbAutorL_;
    QLabel* lbEmailL_;
    QPlainTextEdit* langOpis_;
    QLineEdit* editADDName_;
    TframeNFO* frameNFO_;
    QComboBox* cbLanguage_;
    QLabel* label3_;
    QLabel* lbDictOrt_;
    QLineEdit* editDictOrt_;
    QPushButton* cmdDictOrt_;
    QGroupBox* gbSpellOptions_;
    QPushButton* cmdOk_;
    QPushButton* cmdZastosuj_;
    QPushButton* cmdCancel_;
};

} // namespace vantrel
