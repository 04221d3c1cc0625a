#include "shell/quilloryapp.h"

#include "extras/help.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

QuilloryApp::QuilloryApp(Dialogs& dialogs)
    : m_dialogs(dialogs)
    , m_startup(m_form, dialogs, m_skin)
{
    connectHandlers();
}

void QuilloryApp::connectHandlers()
{
    // Help
    QObject::connect(m_form.PushButton5, &QPushButton::clicked, &m_form,
                     [this] { PushButton5_Click(m_dialogs); });

    // Form_Unload: closing the window ends the program; every setting is already stored.
    QObject::connect(&m_form, &Form1::closing, &m_form, [] { QCoreApplication::quit(); });

    // The pointer rule lives in Form1 itself (its moves over buttons, frames, list, background).
    // File list, options, split run, samples: their controllers are connected here.
}

bool QuilloryApp::start()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        m_form.move(screen->availableGeometry().center() - m_form.rect().center());
    }
    if (!m_startup.Form_Load()) {
        return false;
    }
    m_form.show();
    m_form.ListView1->setFocus();
    return true;
}
