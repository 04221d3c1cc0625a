#include "shell/form1.h"
#include "shell/qtdialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Form1 window;
    QtDialogs dialogs(&window);
    window.show();
    return app.exec();
}
