#include "ui/common/run_command.h"

#include "core/util/error.h"
#include "ui/common/message_box.h"

#include "ui_common_fixture.h"

#include "support/dialog_driver.h"
#include "support/test_main.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <stdexcept>

using namespace vantrel;
using namespace vantrel::test;

class TestRunCommand : public QObject {
    Q_OBJECT

    ContextFixture fixture;

private Q_SLOTS:
    void errorsEndTheCommandWithTheErrorBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("program error") << 0 << QStringLiteral("Nie można zapisać pliku „a.txt”.");
        QTest::newRow("standard exception") << 1 << QStringLiteral("bad thing");
        QTest::newRow("anything else") << 2 << QStringLiteral("Nieznany błąd.");
    }
    void errorsEndTheCommandWithTheErrorBox() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QWidget window;
        fixture.context->addWindow(&window);
        fixture.context->setLanguage(QStringLiteral("English"));
        WhenDialogShows<TOknoKomunikatu>([&](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Error")); // "Błąd" through the language file
            QVERIFY(box->messageLabel()->text().contains(text.toHtmlEscaped()));
            QCOMPARE(VisibleButtonCaptions(box), QStringList{"&OK"});
            PressButton(box, QStringLiteral("Button1"));
        });
        bool after = false;
        const bool completed = RunCommand(&window, [&] {
            if (kind == 0)
                throw ConversionError(text);
            if (kind == 1)
                throw std::runtime_error(text.toStdString());
            throw 42;
            after = true;
        });
        fixture.context->setLanguage(QStringLiteral("Polish"));
        QVERIFY(!completed);
        QVERIFY(!after);
        QVERIFY(AllDialogsHandled());
    }

    void aCommandThatEndsShowsNothing() {
        QWidget window;
        const int seen = DialogsSeen();
        int runs = 0;
        QVERIFY(RunCommand(&window, [&] { ++runs; }));
        QCOMPARE(runs, 1);
        QCOMPARE(DialogsSeen(), seen);
    }

    void aWindowWithoutContextStillShowsTheBox() {
        QWidget window;
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Błąd"));
            QCOMPARE(VisibleButtonCaptions(box), QStringList{"&Ok"});
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(!RunCommand(&window, [] { throw Error(QStringLiteral("x")); }));
        QVERIFY(AllDialogsHandled());
    }

    void aButtonSlotKeepsItsExceptionInside() {
        QWidget window;
        fixture.context->attach(&window);
        auto* button = new QPushButton(QStringLiteral("Go"), &window);
        connect(button, &QPushButton::clicked, &window,
                [&] { RunCommand(&window, [] { throw Error(QStringLiteral("from a slot")); }); });
        WhenDialogShows<TOknoKomunikatu>([](TOknoKomunikatu* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(AllDialogsHandled());
    }
};

VANTREL_TEST_CLASS(TestRunCommand)
#include "test_run_command.moc"
