/*
 * Applies the skin file under the program folder: the window and its frames, label, option buttons
 * and check boxes are first painted the palette's button colour, then the skin engine loads the
 * file, gets KeepWindowColours added to its apply options and restyles the window. Without an
 * ordinary skin file nothing changes.
 */
#include "shell/applyskin.h"

#include "shell/form1.h"
#include "shell/skinframework.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

QString SkinFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/x/o.cjs");
}

bool IsOrdinaryFile(const QString& path)
{
    const QFileInfo info(path);
    // An empty path is refused before any lookup; a name starting with a dot counts as hidden.
    return !path.isEmpty() && info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

namespace {
void paintBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace

void ApplySkin(Form1& form, SkinFramework& skin, const QString& programFolder)
{
    const QString path = SkinFilePath(programFolder);
    if (!IsOrdinaryFile(path)) {
        return;
    }
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    paintBackground(&form, buttonFace);
    QList<QWidget*> recoloured = {form.Frame1, form.Frame2, form.Frame5, form.Label1};
    // findChildren searches at every depth, so buttons inside frames are included.
    for (QRadioButton* option : form.findChildren<QRadioButton*>()) {
        recoloured.append(option);
    }
    for (QCheckBox* box : form.findChildren<QCheckBox*>()) {
        recoloured.append(box);
    }
    for (QWidget* widget : recoloured) {
        paintBackground(widget, buttonFace);
    }

    skin.loadSkin(path, QString());
    // The flag is added to the options already set, not in place of them.
    skin.setApplyOptions(skin.applyOptions() | SkinFramework::KeepWindowColours);
    skin.setEnabled(true);
    skin.setRepaintOnApply(true);
    skin.applyWindow(&form);
}
