#include "apps/quorrelreg/quorrel_dialog.h"

#include "apps/quorrelreg/class_library.h"
#include "core/platform/library_loader.h"
#include "core/util/error.h"
#include "core/util/text_utils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vantrel::quorrel {

TdlgGlowny::TdlgGlowny(QString libraryFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      libraryFolder_(std::move(libraryFolder)) {
    setObjectName(QStringLiteral("TdlgGlowny"));
    setWindowTitle(QStringLiteral("Quorrel"));

    auto* info = new QLabel(QStringLiteral("Program służy do zarejstrowania lub\n"
                                           "wyrejstrowania biblioteki Quorrel.DLL"),
                            this);
    info->setAlignment(Qt::AlignCenter);
    cmdReg_ = new QPushButton(QStringLiteral("Install Library"), this);
    cmdReg_->setObjectName(QStringLiteral("cmdReg"));
    cmdUnReg_ = new QPushButton(QStringLiteral("Uninstall Library"), this);
    cmdUnReg_->setObjectName(QStringLiteral("cmdUnReg"));
    cmdReg_->setAutoDefault(false);
    cmdUnReg_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReg_);
    buttons->addWidget(cmdUnReg_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(info);
    layout->addLayout(buttons);
    // The design size is 216 × 67; it grows only as far as the fonts of this system need.
    setFixedSize(sizeHint().expandedTo(QSize(216, 67)));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(cmdReg_, &QPushButton::clicked, this, &TdlgGlowny::cmdRegClick);
    connect(cmdUnReg_, &QPushButton::clicked, this, &TdlgGlowny::cmdUnRegClick);
}

void TdlgGlowny::cmdRegClick() {
    bool ok = false;
    try {
        // Only the copy beside the installer is registered; no library search path is consulted.
        const QString path = LibraryLoader::pathInside(libraryFolder_, QLatin1String(kQuorrelLibraryFile));
        ok = !path.isEmpty() && RegisterLibrary(path);
    } catch (const Error&) {
        ok = false;
    }
    report(QStringLiteral("Register Library"), ok ? QStringLiteral("Register Library Quorrel.dll: Ok")
                                                  : QStringLiteral("Register Library Quorrel.dll: Bad"));
}

void TdlgGlowny::cmdUnRegClick() {
    bool ok = false;
    try {
        ok = UnregisterLibrary(QLatin1String(kQuorrelClassId));
    } catch (const Error&) {
        ok = false;
    }
    report(QStringLiteral("UnRegister Library"), ok ? QStringLiteral("UnRegister Library Quorrel.dll: Ok")
                                                    : QStringLiteral("UnRegister Library Quorrel.dll: Bad"));
}

void TdlgGlowny::report(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
    box.exec();
}

} // namespace vantrel::quorrel
