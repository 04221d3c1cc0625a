#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// The pieces a run has written, so that no piece of the run replaces another one: a piece whose
// name a piece of another source took earlier in the same run gets the name with " (2)", " (3)"
// and so on before its extension. A piece from the same source (the same file listed twice) takes
// its earlier name again, as the pieces of an earlier run are replaced. Workers that split
// documents at once share one: a name is claimed by one of them only.
class PieceNames {
public:
    // The path to save a piece of source under, planned as path. Remembers it as taken.
    QString claim(const QString& path, const QString& source);

    // True when a piece of another source has taken path in this run (claim() would give
    // another name).
    bool takenByAnother(const QString& path, const QString& source) const;

private:
    static QString key(const QString& path);
    static QString identity(const QString& source);

    std::mutex m_mutex;
    QHash<QString, QString> m_taken; // piece path -> identity of the source it holds
};
