#pragma once

#include <QString>

// What the split run reads from and shows on the main window. The options are read at the moment
// of the call, never cached: the save option and the output folder may change during a run.
class SplitRunWindow {
public:
    virtual ~SplitRunWindow() = default;

    virtual int entryCount() const = 0;
    virtual QString entryText(int index) const = 0; // index from 1 to entryCount()

    // Which of the four split options is selected (1 to 4), 0 when none is.
    virtual int selectedSplitOption() const = 0;
    virtual QString pagesPerPieceText() const = 0;
    virtual bool saveToChosenFolder() const = 0; // "Save results to this folder:"
    virtual bool saveBesideSource() const = 0;   // "Save results in folder of original file"
    virtual QString outputFolderText() const = 0;

    virtual void setPointer(int value) = 0;
    // value from 0 to 100, a real number; the bar shows it as well as it can.
    virtual void setProgressValue(double value) = 0;
    virtual void setProgressText(const QString& text) = 0;

    // Lets the window handle its pending events once.
    virtual void yield() = 0;
};
