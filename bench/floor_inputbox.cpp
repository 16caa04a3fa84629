// The least a Qt Widgets program with the game's libraries does to ask a
// name: one input box, nothing before it.
#include <QApplication>
#include <QInputDialog>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QInputDialog box;
    box.setWindowTitle(QStringLiteral("Dekamira"));
    box.setLabelText(QStringLiteral("Come ti chiami?"));
    box.setInputMode(QInputDialog::TextInput);
    return box.exec() == QDialog::Accepted ? 0 : 1;
}
