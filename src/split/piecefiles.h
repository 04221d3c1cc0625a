#pragma once

#include <QString>

#include <functional>

// The files one document's split makes on its way to its pieces, and the placing of each piece
// under its name. Beside the pieces: the template copy (tmp1<name>, a copy of the source) and the
// working copy (tmp<name>); in the run's own folder: a folder of this document's own where the
// office writes each piece, so that nothing the office makes (or leaves when it fails) lands
// beside the user's files. removeAll() (and the destructor) take every one of them away again.
class PieceFiles {
public:
    // documentName: the source's file name, which the temporary files are named after. yield:
    // called while a file is deleted (the window repaints); may be empty.
    PieceFiles(QString documentName, std::function<void()> yield);
    ~PieceFiles();
    PieceFiles(const PieceFiles&) = delete;
    PieceFiles& operator=(const PieceFiles&) = delete;

    // Makes the working copy and the template copy of sourcePath in folder, each under a name no
    // file of the user's has. Throws AppError when the folder takes no file.
    void makeTemporaryFiles(const QString& folder, const QString& sourcePath);

    // Where the office writes the piece of this index: in this document's folder within the
    // run's folder, or the working copy when the run has no folder of its own.
    QString officeOutputPath(int index);

    // Puts the piece the office wrote at from under the name to: its bytes go into the working
    // copy in to's folder (a file of this run), which then takes the name in one step, so a file
    // of that name is only ever replaced by a whole piece. With keepExisting, a file that has
    // appeared under the name since the pieces were planned is left alone and false returned.
    // Throws AppError naming the piece when it cannot be placed.
    bool place(const QString& from, const QString& to, bool keepExisting);

    // Deletes the working copy, the template copy and the office's folder. Never throws.
    void removeAll();

    // The office's word for a failed save says little ("SfxBaseModel::impl_store ... failed"); a
    // full disk under the run's folder is said as such. Otherwise description as it is.
    QString explainedSaveFailure(const QString& description) const;

private:
    void deleteWorkingCopy();
    void reserveWorkingCopy(const QString& folder);

    QString m_name;
    std::function<void()> m_yield;
    QString m_workingCopyPath;
    QString m_templateCopyPath;
    QString m_officeFolder; // in the run's folder: where the office writes this document's pieces
};
