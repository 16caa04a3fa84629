#include "window/QtDialogs.h"

#include "records/RecordStore.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>

namespace dekamira {

namespace {

// The boxes stand over the game window once it is shown; before that (the
// name prompt and the greeting) they stand alone. On Wayland a window may
// never learn it is active: the shown main window is taken then.
QWidget *boxParent()
{
    QWidget *window = QApplication::activeWindow();
    if (window && window->isVisible())
        return window;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qobject_cast<QMainWindow *>(top))
            return top;
    }
    return nullptr;
}

QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString QtDialogs::askText(const QString &prompt, const QString &title)
{
    QInputDialog box(boxParent());
    box.setObjectName(QStringLiteral("nameBox"));
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    if (auto *label = box.findChild<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    box.setTextValue(QString());
    box.setInputMode(QInputDialog::TextInput);
    // Whatever is typed becomes the record holder's name: the box takes no
    // more than a record file can keep.
    if (auto *field = box.findChild<QLineEdit *>())
        field->setMaxLength(records::kMaxNameLength);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

void QtDialogs::message(const QString &text, const QString &title, Icon icon)
{
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, boxParent());
    box.setObjectName(QStringLiteral("messageBox"));
    // A name or a path is shown as it stands, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool QtDialogs::askYesNo(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    boxParent());
    box.setObjectName(QStringLiteral("questionBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

} // namespace dekamira
