// The least a Qt Widgets program does to ask a name: one input box, nothing
// before it. Built twice: with Qt Widgets alone (the bare floor), and with
// Qt Multimedia and Svg loaded as well.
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
