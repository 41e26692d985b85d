#pragma once

#include "ui/editor/tfm_analiza.h"

#include <QPushButton>
#include <QTimer>

#include <functional>

// The editor reads its file in a long operation whose yields reach the dialog driver: fn runs once the
// rows are in and the window's commands are back, from a timer of the editor's own event loop.
inline void WhenEditorLoaded(vantrel::TfmAnaliza* editor, std::function<void()> fn) {
    auto* wait = new QTimer(editor);
    QObject::connect(wait, &QTimer::timeout, editor, [editor, wait, fn = std::move(fn)] {
        if (!editor->isActivated() || !editor->cmdOk->isEnabled())
            return;
        wait->stop();
        wait->deleteLater();
        fn();
    });
    wait->start(10);
}
