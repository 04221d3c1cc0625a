#include "app/quilloryapp.h"
#include "shell/qtdialogs.h"
#include "split/temporaryfiles.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TemporaryFiles::RemoveOnSignals();
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.marvetta.Quillory"));
    QtDialogs dialogs;
    QuilloryApp quillory(dialogs);
    dialogs.setOwner(&quillory.window());
    if (!quillory.start(QCoreApplication::arguments())) {
        return 1;
    }
    return app.exec();
}
