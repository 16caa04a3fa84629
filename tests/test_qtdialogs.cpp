// The game's boxes as real Qt dialogs, answered while they are open.
#include "app/Application.h"
#include "records/RecordStore.h"
#include "records/RecordText.h"
#include "tests/support/Fakes.h"
#include "tests/support/WatchedFifo.h"
#include "window/GameLabel.h"
#include "window/QtDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <memory>

using namespace dekamira;
using namespace dekamira::test;

namespace {

// Runs act on the modal box as soon as it is open. A box that act leaves
// open is rejected, so a failed check cannot hang the test.
void whenBoxOpens(const std::function<void(QWidget *)> &act)
{
    // Parented to qApp, the timer outlives this call. The modal box's exec blocks the test, and
    // the timer fires inside that nested event loop, polling every 10 ms.
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        // There is no active modal widget until the box is shown, so the poll keeps waiting.
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        // The timer is stopped before act runs, so an event loop inside act cannot start act
        // again. deleteLater is used because the timer is the sender of this slot.
        poll->stop();
        poll->deleteLater();
        act(box);
        // A failed QVERIFY in act only returns from the lambda; rejecting the box ends exec, so
        // the test fails instead of hanging.
        if (auto *dialog = qobject_cast<QDialog *>(box); dialog && dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

// Answers every box the game opens from now on, one after the other, with
// act; a box that act leaves open is rejected.
class EveryBox {
public:
    // Keeps polling for as long as the object lives, then stops with its QTimer member. It answers
    // boxes one after another, each one at most once.
    explicit EveryBox(std::function<void(QWidget *)> act) : m_act(std::move(act))
    {
        m_poll.setInterval(10);
        // Using m_poll as the context ties the connection to the timer's lifetime.
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || !box->isVisible() || box->property("answered").toBool())
                return;
            // A dynamic property marks the box as handled, so it is not acted on again while it is
            // closing.
            box->setProperty("answered", true);
            m_act(box);
            if (auto *dialog = qobject_cast<QDialog *>(box); dialog && dialog->isVisible())
                dialog->reject();
        });
        m_poll.start();
    }

private:
    std::function<void(QWidget *)> m_act;
    QTimer m_poll;
};

QString withoutAccessKey(QString text)
{
    // Removes every ampersand, so mnemonic markers do not get in the way when button texts are
    // compared.
    return text.remove(QLatin1Char('&'));
}

// The label that shows a box's text.
QLabel *textLabel(QWidget *box)
{
    // The QMessageBox text label is found by its object name; other boxes use the first QLabel
    // findChild returns.
    if (auto *message = qobject_cast<QMessageBox *>(box))
        return message->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    return box->findChild<QLabel *>();
}

// The label drawn again by a label of its own, set up alike, that shows its
// text in the format given.
QImage drawnAs(const QLabel &label, Qt::TextFormat format)
{
    // Builds a fresh label with the same settings and size but a chosen text format, and grabs it
    // offscreen. Comparing its picture with the real label's shows how the text was drawn.
    QLabel copy;
    copy.setTextFormat(format);
    copy.setFont(label.font());
    copy.setPalette(label.palette());
    copy.setAlignment(label.alignment());
    copy.setWordWrap(label.wordWrap());
    copy.setIndent(label.indent());
    copy.setMargin(label.margin());
    copy.setContentsMargins(label.contentsMargins());
    copy.setTextInteractionFlags(label.textInteractionFlags());
    // The text is set after the format, at the same size, so both pictures are laid out alike.
    copy.setText(label.text());
    copy.resize(label.size());
    return copy.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the characters from `from` to `to` of text, laid out as a box lays
// out a line in the given font, run from left to right.
bool runsLeftToRight(const QString &text, const QFont &font, qsizetype from, qsizetype to)
{
    // Lays the whole text out as one line with a left-to-right base direction. The range counts as
    // left-to-right only if each cursor position lies strictly right of the one before; a
    // right-to-left run moves it left.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    for (qsizetype k = from; k < to; ++k) {
        if (line.cursorToX(int(k)) >= line.cursorToX(int(k + 1)))
            return false;
    }
    return true;
}

enum class Answer { Enter, Escape, ClickYes, ClickNo };
enum class Box { Message, Warning, Question, NamePrompt };

} // namespace

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Box)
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
    void everyBoxShowsItsTextAsItStands_data();
    void everyBoxShowsItsTextAsItStands();
    void greetingShowsTheNameAsTyped_data();
    void greetingShowsTheNameAsTyped();
    void nameBoxTakesWhatTheRecordKeeps();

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

    // Only clicking Yes answers yes; Enter and Escape both count as No.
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
    // The callback is set up before askYesNo, because askYesNo blocks until the box is closed.
    whenBoxOpens([&](QWidget *opened) {
        auto *box = qobject_cast<QMessageBox *>(opened);
        QVERIFY(box);
        // inspected is set only after the cast succeeds, so a box of the wrong kind also fails the
        // check after askYesNo returns.
        inspected = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("INIZIARE NUOVA GARA"));
        QCOMPARE(box->text(), QStringLiteral("INIZIAMO UNA NUOVA GARA  ?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        // No as the default button is why Enter answers false.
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
        // Return must close the box while the callback is still running.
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
    // OK with an empty field and Cancel both return an empty string.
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
        // The field must start empty, with no name filled in beforehand.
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
    // Without Qt's Italian catalogue the buttons keep their English text, so the test is skipped
    // instead of failed.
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
    // Access-key ampersands are removed first, so only the translated words are compared.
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

void TestQtDialogs::everyBoxShowsItsTextAsItStands_data()
{
    QTest::addColumn<Box>("box");
    QTest::newRow("message") << Box::Message;
    QTest::newRow("warning") << Box::Warning;
    QTest::newRow("question") << Box::Question;
    QTest::newRow("name prompt") << Box::NamePrompt;
}

// Markup in a box's text is shown as the characters it is made of: no bold,
// no link, and no picture read from the disk.
void TestQtDialogs::everyBoxShowsItsTextAsItStands()
{
    QFETCH(Box, box);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The img src points at a watched FIFO, so any attempt to load the picture shows up in
    // fifo.opened().
    WatchedFifo fifo(folder.filePath(QStringLiteral("immagine")));
    QVERIFY(fifo.isValid());
    const QString text = QStringLiteral("  <b>Ugo</b> <a href=\"https://example.org\">qui</a> "
                                        "<img src=\"%1\">  ")
                             .arg(folder.filePath(QStringLiteral("immagine")));

    QLabel *shown = nullptr;
    // Starts as AutoText, so a box that was never inspected cannot pass the PlainText check.
    Qt::TextFormat format = Qt::AutoText;
    QString shownText;
    whenBoxOpens([&](QWidget *opened) {
        shown = textLabel(opened);
        QVERIFY(shown);
        format = shown->textFormat();
        shownText = shown->text();
    });
    switch (box) {
    case Box::Message:
        m_dialogs.message(text, QStringLiteral("Dekamira"), Dialogs::Icon::None);
        break;
    case Box::Warning:
        m_dialogs.message(text, QStringLiteral("Dekamira"), Dialogs::Icon::Warning);
        break;
    case Box::Question:
        m_dialogs.askYesNo(text, QStringLiteral("Dekamira"));
        break;
    case Box::NamePrompt:
        m_dialogs.askText(text, QStringLiteral("Dekamira"));
        break;
    }

    QVERIFY(shown);
    QCOMPARE(format, Qt::PlainText);
    // The label's text must equal the input exactly, markup and surrounding spaces included.
    QCOMPARE(shownText, text);
    QVERIFY(!fifo.opened());
}

void TestQtDialogs::greetingShowsTheNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bold markup") << QStringLiteral("<b>Ugo</b>");
    QTest::newRow("link") << QStringLiteral("<a href=\"https://example.org\">Ugo</a>");
    // The %1 placeholder is replaced with the FIFO's path before the test runs.
    QTest::newRow("picture from a FIFO") << QStringLiteral("<img src=\"%1\">");
    // U+202E is the right-to-left override character.
    QTest::newRow("right-to-left override") << QStringLiteral("\u202EUgo");
    QTest::newRow("right-to-left letters") << QStringLiteral("מרים");
    QTest::newRow("spaces around") << QStringLiteral("  Ugo  ");
}

// The real window with the real boxes: the name the player typed is greeted
// as it stands, its direction kept to itself, and saved byte for byte.
void TestQtDialogs::greetingShowsTheNameAsTyped()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WatchedFifo fifo(folder.filePath(QStringLiteral("immagine")));
    QVERIFY(fifo.isValid());
    name.replace(QStringLiteral("%1"), folder.filePath(QStringLiteral("immagine")));

    FakeSound sound;
    ScriptedRandom random;
    TempRecordFolder records;
    FakeExit exit;
    // The real window is paired with the real QtDialogs; sound, random numbers, record folder and
    // exit are fakes.
    Tavola window(Services{m_dialogs, sound, random, records, exit, QStringLiteral("/giochi")});

    const QString greetingEnd = QStringLiteral(" vediamo se sei un vero campione  ");
    // Drawn as markup, this name would show bold: the greeting's picture
    // must differ from that.
    const bool boldRow = name.startsWith(QStringLiteral("<b>"));
    QString greeting;
    Qt::TextFormat format = Qt::AutoText;
    QImage drawn;
    QImage drawnPlain;
    QImage drawnRich;
    QFont font;
    QStringList texts;
    // The name box is filled with insert, as a paste would be, then confirmed with Return. Every
    // other box records its label text, and the first one recorded is the greeting.
    EveryBox answer([&](QWidget *box) {
        if (auto *nameBox = qobject_cast<QInputDialog *>(box)) {
            // The player pastes the name.
            auto *field = nameBox->findChild<QLineEdit *>();
            QVERIFY(field);
            field->insert(name);
            QTest::keyClick(field, Qt::Key_Return);
            return;
        }
        QLabel *label = textLabel(box);
        QVERIFY(label);
        texts.append(label->text());
        if (texts.size() == 1) {
            greeting = label->text();
            format = label->textFormat();
            font = label->font();
            drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
            drawnPlain = drawnAs(*label, Qt::PlainText);
            if (boldRow)
                drawnRich = drawnAs(*label, Qt::RichText);
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    // start returns only after each box in it has been answered.
    window.start();

    QCOMPARE(format, Qt::PlainText);
    // The greeting must look exactly like the same text drawn as plain text.
    QCOMPARE(drawn, drawnPlain);
    if (boldRow)
        QVERIFY2(drawnPlain != drawnRich, "markup must make a difference for this row to count");
    QVERIFY(!fifo.opened());
    // The game's own words keep their order, whatever the name holds.
    const qsizetype words = greeting.indexOf(greetingEnd) + 1;
    QVERIFY(words > 0);
    // The check runs from the game's own words up to, but not including, the two trailing spaces.
    QVERIFY(runsLeftToRight(greeting, font, words, greeting.size() - 2));
    QCOMPARE(greeting, QStringLiteral(" \u2068") + name + QStringLiteral("\u2069") + greetingEnd);

    QVERIFY(window.isVisible());
    QCOMPARE(window.findChild<GameLabel *>(QStringLiteral("lblnome1"))->caption(), name);
    // A score of " 1" gives the exit a score to record, which adds the third box.
    window.findChild<GameLabel *>(QStringLiteral("Punteggio"))->setCaption(QStringLiteral(" 1"));
    window.raiseEvent(&Tavola::cmdExit_Click);
    QCOMPARE(texts.size(), 3);
    QCOMPARE(exit.status, std::optional<int>(0));
    // The holder file must hold the name as encodeRecordText gives it, followed by CRLF.
    QCOMPARE(readBytes(records.holderFile()), records::encodeRecordText(name) + "\r\n");
    QVERIFY(!fifo.opened());
}

// A name as long as the name box lets the player type or paste is saved
// whole and read back whole by the next game.
void TestQtDialogs::nameBoxTakesWhatTheRecordKeeps()
{
    // Three bytes each in UTF-8: 66,000 bytes, more than a record file keeps.
    QGuiApplication::clipboard()->setText(QString(22000, QChar(0x674E)));
    whenBoxOpens([](QWidget *opened) {
        auto *field = opened->findChild<QLineEdit *>();
        QVERIFY(field);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Return);
    });
    const QString name =
        m_dialogs.askText(QStringLiteral("Come ti chiami?"), QStringLiteral("Dekamira"));
    // The box cut the pasted text: the name is not empty, is shorter than what was pasted, and
    // holds only whole characters.
    QVERIFY(!name.isEmpty());
    QVERIFY(name.size() < 22000);
    QCOMPARE(name, QString(name.size(), QChar(0x674E)));

    Game game;
    // A score of " 1" with this name makes the exit save it as a record.
    game.start(name);
    game.control<GameLabel>("Punteggio")->setCaption(QStringLiteral(" 1"));
    game.window->raiseEvent(&Tavola::cmdExit_Click);
    QCOMPARE(game.exit.status, std::optional<int>(0));
    QCOMPARE(game.dialogs.texts().last(),
             QStringLiteral("Ok ho registrato il tuo record, C A M P I O N E\""));

    // A second game reads the same folder; lblnome showing the full name plus CRLF proves it was
    // read back whole.
    PathRecordFolder sameFolder(game.folder.location());
    Game next;
    next.useRecordFolder(sameFolder);
    next.start(QStringLiteral("Carla"));
    QCOMPARE(next.caption("lblnome"), name + QStringLiteral("\r\n"));
}

QTEST_MAIN(TestQtDialogs)
#include "test_qtdialogs.moc"
