#pragma once

#include <QString>

class QWidget;

// The skin engine of the main window. A skin file is a Qt style sheet; the engine loads it and
// applies it to a window and its controls. Its members keep the numbers the window's start-up
// calls them by.
class SkinFramework {
public:
    // Bits of applyOptions().
    enum Option {
        KeepWindowColours = 1, // applyWindow() keeps the colours the window has set for itself
    };

    // [2] Loads a skin file. The second argument names a section inside the file, for skin files
    // that hold several sheets each opened by a line "/* [name] */"; "" takes the whole file.
    // Throws AppError when the file cannot be read or the section is not in it.
    void loadSkin(const QString& path, const QString& section);

    // [1] The option bits; unknown bits are kept as written.
    int applyOptions() const { return m_options; }
    void setApplyOptions(int options) { m_options = options; }

    // [5] The engine skins windows only while enabled; it starts disabled.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    // [10] When true, applyWindow() repolishes and repaints the window at once instead of at its
    // next paint.
    bool repaintOnApply() const { return m_repaintOnApply; }
    void setRepaintOnApply(bool on) { m_repaintOnApply = on; }

    // [3] Applies the loaded sheet to the window (and so to its controls). Does nothing while the
    // engine is disabled. Throws AppError when no skin is loaded or there is no window.
    void applyWindow(QWidget* window);

    const QString& styleSheet() const { return m_styleSheet; }
    bool isLoaded() const { return m_loaded; }

private:
    QString m_styleSheet;
    bool m_loaded = false;
    int m_options = 0;
    bool m_enabled = false;
    bool m_repaintOnApply = false;
};
