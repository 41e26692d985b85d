#pragma once

#include "ui/common/program_context.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A program folder with the shipped language files and a context over it, as the program has at start.
struct ContextFixture {
    QTemporaryDir folder;
    std::unique_ptr<vantrel::ProgramContext> context;

    ContextFixture() {
        const QString languages = folder.filePath(QStringLiteral("LanguageVT"));
        QDir().mkpath(languages);
        const QDir shipped(QStringLiteral(VANTREL_BIN_DIR "/LanguageVT"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files))
            QFile::copy(shipped.filePath(name), languages + QLatin1Char('/') + name);
        context = std::make_unique<vantrel::ProgramContext>(folder.path());
        context->CanWrite = true;
        context->setLanguage(context->options.Lang);
    }

    // Writes <folder>/LanguageVT/<name>.lng in Windows-1250, as language files are; returns its path.
    QString writeLanguage(const QString& name, const QStringList& lines) const;
};
