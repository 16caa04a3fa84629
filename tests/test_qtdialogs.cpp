// The game's boxes as real Qt dialogs, answered while they are open.
#include "app/Application.h"
#include "window/QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace dekamira;

namespace {

// Runs act on the modal box as soon as it is open. A box that act leaves
// open is rejected, so a failed check cannot hang the test.
void whenBoxOpens(const std::function<void(QWidget *)> &act)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(box);
        if (auto *dialog = qobject_cast<QDialog *>(box); dialog && dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

QString withoutAccessKey(QString text)
{
    return text.remove(QLatin1Char('&'));
}

enum class Answer { Enter, Escape, ClickYes, ClickNo };

} // namespace

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(dekamira::Dialogs::Icon)

class TestQtDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void questionDefaultsToNo_data();
    void questionDefaultsToNo();
    void messageHasOnlyOk_data();
    void messageHasOnlyOk();
    void nameBox_data();
    void nameBox();
    void standardButtonsSpeakItalian();

private:
    QtDialogs m_dialogs;
};

void TestQtDialogs::initTestCase()
{
    setUpApplication(*qApp);
}

void TestQtDialogs::questionDefaultsToNo_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("yes");

    QTest::newRow("Enter") << Answer::Enter << false;
    QTest::newRow("Escape") << Answer::Escape << false;
    QTest::newRow("Yes clicked") << Answer::ClickYes << true;
    QTest::newRow("No clicked") << Answer::ClickNo << false;
}

void TestQtDialogs::questionDefaultsToNo()
{
    QFETCH(Answer, answer);
    QFETCH(bool, yes);

    bool inspected = false;
    whenBoxOpens([&](QWidget *opened) {
        auto *box = qobject_cast<QMessageBox *>(opened);
        QVERIFY(box);
        inspected = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("INIZIARE NUOVA GARA"));
        QCOMPARE(box->text(), QStringLiteral("INIZIAMO UNA NUOVA GARA  ?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        switch (answer) {
        case Answer::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::ClickYes:
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            break;
        case Answer::ClickNo:
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            break;
        }
    });

    QCOMPARE(m_dialogs.askYesNo(QStringLiteral("INIZIAMO UNA NUOVA GARA  ?"),
                                QStringLiteral("INIZIARE NUOVA GARA")),
             yes);
    QVERIFY(inspected);
}

void TestQtDialogs::messageHasOnlyOk_data()
{
    QTest::addColumn<Dialogs::Icon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shown");

    QTest::newRow("no icon") << Dialogs::Icon::None << QMessageBox::NoIcon;
    QTest::newRow("warning") << Dialogs::Icon::Warning << QMessageBox::Warning;
    QTest::newRow("critical") << Dialogs::Icon::Critical << QMessageBox::Critical;
}

void TestQtDialogs::messageHasOnlyOk()
{
    QFETCH(Dialogs::Icon, icon);
    QFETCH(QMessageBox::Icon, shown);

    const QString text = QStringLiteral("              Ciao a presto.");
    bool inspected = false;
    whenBoxOpens([&](QWidget *opened) {
        auto *box = qobject_cast<QMessageBox *>(opened);
        QVERIFY(box);
        inspected = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Dekamira"));
        QCOMPARE(box->text(), text);
        QCOMPARE(box->icon(), shown);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        QCOMPARE(box->buttons().size(), 1);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!box->isVisible());
    });

    m_dialogs.message(text, QStringLiteral("Dekamira"), icon);
    QVERIFY(inspected);
}

void TestQtDialogs::nameBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("name");

    QTest::newRow("OK") << "Anna" << QDialogButtonBox::Ok << "Anna";
    QTest::newRow("OK with nothing typed") << "" << QDialogButtonBox::Ok << "";
    QTest::newRow("Cancel") << "Anna" << QDialogButtonBox::Cancel << "";
}

void TestQtDialogs::nameBox()
{
    QFETCH(QString, typed);
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, name);

    bool inspected = false;
    whenBoxOpens([&](QWidget *opened) {
        auto *box = qobject_cast<QInputDialog *>(opened);
        QVERIFY(box);
        inspected = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Dekamira"));
        QCOMPARE(box->labelText(), QStringLiteral("Come ti chiami?"));
        QCOMPARE(box->inputMode(), QInputDialog::TextInput);
        QCOMPARE(box->textValue(), QString());
        auto *field = box->findChild<QLineEdit *>();
        QVERIFY(field);
        QTest::keyClicks(field, typed);
        auto *buttons = box->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QTest::mouseClick(buttons->button(button), Qt::LeftButton);
    });

    QCOMPARE(m_dialogs.askText(QStringLiteral("Come ti chiami?"), QStringLiteral("Dekamira")),
             name);
    QVERIFY(inspected);
}

void TestQtDialogs::standardButtonsSpeakItalian()
{
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(translations + QStringLiteral("/qtbase_it.qm")))
        QSKIP(qPrintable(QStringLiteral("NOT CHECKED: Qt's Italian translations are missing (%1/"
                                        "qtbase_it.qm; install qt6-translations-l10n), so the "
                                        "game's standard buttons read in English")
                             .arg(translations)));

    QStringList question;
    whenBoxOpens([&](QWidget *opened) {
        auto *box = qobject_cast<QMessageBox *>(opened);
        QVERIFY(box);
        question << withoutAccessKey(box->button(QMessageBox::Yes)->text())
                 << withoutAccessKey(box->button(QMessageBox::No)->text());
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    m_dialogs.askYesNo(QStringLiteral("INIZIAMO UNA NUOVA GARA  ?"),
                       QStringLiteral("INIZIARE NUOVA GARA"));
    QCOMPARE(question, (QStringList{QStringLiteral("Sì"), QStringLiteral("No")}));

    QString cancel;
    whenBoxOpens([&](QWidget *opened) {
        auto *buttons = opened->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        cancel = withoutAccessKey(buttons->button(QDialogButtonBox::Cancel)->text());
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    m_dialogs.askText(QStringLiteral("Come ti chiami?"), QStringLiteral("Dekamira"));
    QCOMPARE(cancel, QStringLiteral("Annulla"));
}

QTEST_MAIN(TestQtDialogs)
#include "test_qtdialogs.moc"
