#pragma once

#include <QString>

// The file list as its readers see it (the split run, the sample loader): rows read by 1-based
// index, new rows appended at the end.
class FileEntries {
public:
    virtual ~FileEntries() = default;
    virtual int count() const = 0;
    virtual QString text(int index) const = 0; // index from 1 to count()
    virtual void append(const QString& path) = 0;
};
