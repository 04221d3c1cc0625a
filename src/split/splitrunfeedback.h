#pragma once

#include "split/splitdocument.h"

#include <QStringList>

class Dialogs;
class SplitRunWindow;

// How the engine talks to the window during a run: the save folder from the save option of the
// moment, the first page of each piece on the progress bar, messages in a plain box.
class SplitRunFeedback : public SplitFeedback {
public:
    SplitRunFeedback(SplitRunWindow& window, Dialogs& dialogs);

    // The output folder text when "Save results to this folder:" is selected, else the source's
    // own folder.
    QString saveFolder(const QString& sourcePath) override;
    void pieceStarted(int startPage) override;
    void pieceSaved(const QString& path) override;
    void message(const QString& text) override;
    // Gathered for the one message at the end of the run.
    void pieceDiffers(const QString& path, const QString& description) override;
    void yield() override;

    // The pieces reported to pieceDiffers() so far, each with what differs, in order.
    const QStringList& differingPieces() const { return m_differing; }

    // The pieces saved so far in the run.
    int piecesSaved() const { return m_piecesSaved; }

private:
    int m_piecesSaved = 0;
    SplitRunWindow& m_window;
    Dialogs& m_dialogs;
    QStringList m_differing;
};
