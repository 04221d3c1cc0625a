#pragma once

#include "shell/autosizelabel.h"
#include "shell/textprogressbar.h"

#include <QCursor>
#include <QWidget>

#include <functional>

class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The main window: every control at its place, with its caption, font and tab order, and the
// pointer rule over buttons, frames, the list and the background. What the controls do is wired
// by the controllers of each area; this class only holds and shows them.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

    // The window's pointer value (0, 11 or 99): the busy mark of the whole program.
    int pointer() const { return m_pointer; }
    void setPointer(int value);
    bool isBusy() const;

    // The image shown for pointer value 99; without one the arrow stands in.
    void setCustomPointerImage(const QCursor& cursor);
    bool hasCustomPointerImage() const { return m_hasCustomCursor; }

    // Writes a text into the progress bar as it stands (no placeholders are expanded).
    void setProgressText(const QString& text);
    QString progressText() const;

    QPushButton* PushButton1 = nullptr;  // Add Word File(s)
    QPushButton* PushButton4 = nullptr;  // ... (output folder)
    QPushButton* PushButton5 = nullptr;  // Help
    QPushButton* PushButton6 = nullptr;  // Add All Word File(s) In Folder
    QPushButton* PushButton7 = nullptr;  // Start Splitting
    QPushButton* PushButton9 = nullptr;  // Clear List
    QPushButton* PushButton10 = nullptr; // Load Sample/Example Files
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* Frame2 = nullptr; // Split Options
    QGroupBox* Frame5 = nullptr; // Save Option
    QFrame* Frame1 = nullptr;    // output folder and its browse button
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QRadioButton* Option5 = nullptr;
    QRadioButton* Option6 = nullptr;
    QLineEdit* Text1 = nullptr;              // output folder
    QLineEdit* Text2 = nullptr;              // pages per piece
    AutoSizeLabel* Label1 = nullptr;         // sizes itself to its text
    TextProgressBar* ProgressBar1 = nullptr; // shows its text as given, "%" included
    QLabel* Image1 = nullptr;                // never shown; holds a kept clipboard picture

    // 15 twips to a pixel at 96 dots per inch.
    static constexpr int twips(int value) { return (value + 7) / 15; }

    // Asked before the window closes; false keeps it open (a run under way asks the user first).
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

Q_SIGNALS:
    void closing();
    // Escape was pressed in the window.
    void escapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void setTabOrderChain();
    void applyCursor();

    std::function<bool()> m_closeGuard;
    int m_pointer = 0;
    QCursor m_customCursor;
    bool m_hasCustomCursor = false;
};
