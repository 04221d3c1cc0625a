#include "filelist/folderwalk.h"

#include "filelist/fileattributes.h"
#include "filelist/wildcard.h"
#include "shell/apperror.h"
#include "shell/errortrap.h"
#include "shell/paths.h"
#include "shell/statements.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

namespace Step = Statement::FolderWalk;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A failure of the file system as the walk reports it: the system's own text and the folder.
AppError fileSystemError(int error, const QString& folder)
{
    const int number = (error == EACCES || error == EPERM)     ? ErrorNumber::PermissionDenied
                       : (error == ENOENT || error == ENOTDIR) ? ErrorNumber::PathNotFound
                                                               : 0;
    return AppError(QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(": ") + folder,
                    number);
}

bool isSilentlySkipped(const AppError& error)
{
    return error.number() == ErrorNumber::PermissionDenied ||
           error.number() == ErrorNumber::PathNotFound;
}

QByteArray realPath(const QByteArray& path)
{
    char* resolved = ::realpath(path.constData(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

QByteArray childRealPath(const QByteArray& parentReal, const QByteArray& name)
{
    return parentReal.endsWith('/') ? parentReal + name : parentReal + '/' + name;
}

} // namespace

FolderWalk::FolderWalk(Report report, std::function<void()> yield)
    : m_report(std::move(report))
    , m_yield(std::move(yield))
    , m_ownFiles(TemporaryFiles::OwnFiles::load())
{
}

FolderWalk::FolderWalk(Dialogs& dialogs, std::function<void()> yield)
    : FolderWalk(
          [&dialogs](int statement, const QString& description) {
              ShowApplicationError(dialogs, TrapLocation::addFolder("GetSubDirectories2016"),
                                   statement, description);
          },
          std::move(yield))
{
}

void FolderWalk::yieldNow()
{
    if (m_yield) {
        m_yield();
    }
}

bool FolderWalk::HasUnsafeNameChars(const QByteArray& nativeName)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString name = decoder.decode(nativeName);
    if (decoder.hasError()) {
        return true;
    }
    return HasUnsafeNameChars(name);
}

bool FolderWalk::HasUnsafeNameChars(const QString& name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t code = c.unicode();
        return code < 32 || (code >= 127 && code <= 159) || code == u'?';
    });
}

QByteArray FolderWalk::realPathOf(const QString& folder, WalkState& state)
{
    const auto known = state.realPathOf.constFind(folder);
    if (known != state.realPathOf.cend()) {
        return known.value();
    }
    const QByteArray real = realPath(QFile::encodeName(folder));
    state.realPathOf.insert(folder, real);
    return real;
}

bool FolderWalk::isWalkable(const QString& folder, WalkState& state)
{
    const auto known = state.walkable.constFind(folder);
    if (known != state.walkable.cend()) {
        return known.value();
    }
    bool walkable = true; // the root of the file system, whatever its attributes
    if (realPathOf(folder, state) != "/") {
        const int value = FileAttributes::of(folder);
        constexpr int hiddenSystemFolder =
            FileAttributes::Directory + FileAttributes::System + FileAttributes::Hidden;
        walkable = value != hiddenSystemFolder &&
                   value != hiddenSystemFolder + FileAttributes::ReparsePoint;
    }
    state.walkable.insert(folder, walkable);
    return walkable;
}

void FolderWalk::GetSubDirectories2016(QStringList& folders, bool recurse)
{
    WalkState state;
    for (const QString& folder : std::as_const(folders)) {
        const QByteArray real = realPathOf(folder, state);
        if (!real.isEmpty()) {
            state.realPaths.insert(real);
        }
    }
    walkLevel(folders, recurse, state);
}

void FolderWalk::walkLevel(QStringList& folders, bool recurse, WalkState& state)
{
    // Each invocation has its own trap, so a failure names the innermost level's statement.
    ErrorTrap trap([this](const QString&, int line,
                          const QString& description) { m_report(line, description); },
                   QString());
    QStringList newList;
    trap.run(Step::StartNewList, [&] { newList.clear(); });

    qsizetype i = 0;
    while (i < folders.size()) {
        const QString v = folders.at(i);
        bool skip = false;
        trap.run(Step::CheckFolder, [&] { skip = !Paths::IsFolder(v); });
        if (skip) {
            ++i;
            continue;
        }
        const QByteArray nativeV = QFile::encodeName(v);
        trap.run(Step::CheckLength, [&] { skip = nativeV.size() >= PATH_MAX; });
        if (skip) {
            ++i;
            continue;
        }
        trap.run(Step::YieldBeforeRead, [&] { yieldNow(); });
        trap.run(Step::CheckWalkable, [&] { skip = !isWalkable(v, state); });
        if (skip) {
            ++i;
            continue;
        }

        std::vector<SubFolder> subFolders;
        std::vector<DirEntry> readEntries;
        bool unreadable = false;
        trap.run(Step::ReadSubFolders, [&] {
            try {
                DirHandle dir(::opendir(nativeV.constData()));
                if (!dir) {
                    throw fileSystemError(errno, v);
                }
                const int dirFd = ::dirfd(dir.get());
                for (;;) {
                    errno = 0;
                    const dirent* entry = ::readdir(dir.get());
                    if (entry == nullptr) {
                        if (errno != 0) {
                            throw fileSystemError(errno, v);
                        }
                        break;
                    }
                    if (isDotOrDotDot(entry->d_name)) {
                        continue;
                    }
                    if (m_listings) {
                        readEntries.push_back({QByteArray(entry->d_name), entry->d_type});
                    }
                    bool isFolder = entry->d_type == DT_DIR;
                    bool isLink = entry->d_type == DT_LNK;
                    if (entry->d_type == DT_UNKNOWN || isLink) {
                        struct stat st {};
                        if (entry->d_type == DT_UNKNOWN &&
                            ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                            isLink = S_ISLNK(st.st_mode);
                            isFolder = S_ISDIR(st.st_mode);
                        }
                        if (isLink) {
                            isFolder =
                                ::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
                        }
                    }
                    if (isFolder) {
                        subFolders.push_back({QByteArray(entry->d_name), isLink});
                    }
                }
            } catch (const AppError& error) {
                if (!isSilentlySkipped(error)) {
                    throw;
                }
                unreadable = true;
            }
        });
        if (unreadable) {
            // The first entry equal to v is at or before i, so the next entry is now at i.
            folders.removeAt(folders.indexOf(v));
            continue;
        }
        state.readFolders.insert(v);
        if (m_listings && !readEntries.empty()) {
            m_listings->insert(v, std::move(readEntries));
        }
        std::sort(subFolders.begin(), subFolders.end(),
                  [](const SubFolder& a, const SubFolder& b) { return a.name < b.name; });

        for (const SubFolder& sub : subFolders) {
            trap.run(Step::YieldPerName, [&] { yieldNow(); });
            trap.run(Step::TakeName, [&] {
                const QByteArray& n = sub.name;
                if (n.size() >= PATH_MAX || HasUnsafeNameChars(n) || n == "." || n == "..") {
                    return;
                }
                const QByteArray parentReal = realPathOf(v, state);
                const QByteArray real = sub.isLink || parentReal.isEmpty()
                                            ? realPath(nativeV + '/' + n)
                                            : childRealPath(parentReal, n);
                if (real.isEmpty() || state.realPaths.contains(real)) {
                    return; // a loop through links, or a link that leads nowhere
                }
                state.realPaths.insert(real);
                // Entries end in a separator; one given without still gets its children right.
                const QString child = (v.endsWith(QLatin1Char('/')) ? v : v + QLatin1Char('/')) +
                                      QFile::decodeName(n) + QLatin1Char('/');
                state.realPathOf.insert(child, real);
                newList.append(child);
            });
        }
        ++i;
    }

    trap.run(Step::Recurse, [&] {
        if (recurse && !newList.isEmpty()) {
            walkLevel(newList, true, state);
        }
    });

    for (const QString& w : std::as_const(newList)) {
        bool isFolder = false;
        // Every level above a folder asks again; a folder this walk has just read is one.
        trap.run(Step::CheckCollected,
                 [&] { isFolder = state.readFolders.contains(w) || Paths::IsFolder(w); });
        if (!isFolder) {
            continue;
        }
        trap.run(Step::YieldPerCollected, [&] { yieldNow(); });
        trap.run(Step::AppendCollected, [&] {
            if (isWalkable(w, state)) {
                folders.append(w);
            }
        });
    }
}

QStringList FolderWalk::ListFolderFiles(const QString& folder, const QString& pattern)
{
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    DirHandle dir(::opendir(QFile::encodeName(base).constData()));
    if (!dir) {
        return {}; // nothing to list: the caller sees no names, as for an empty folder
    }
    std::vector<DirEntry> entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isDotOrDotDot(entry->d_name)) {
            entries.push_back({QByteArray(entry->d_name), entry->d_type});
        }
    }
    return matchingFiles(base, entries, pattern, ::dirfd(dir.get()));
}

QStringList FolderWalk::matchingFiles(const QString& base, const std::vector<DirEntry>& entries,
                                      const QString& pattern, int dirFd)
{
    struct Listed {
        QByteArray nativeName;
        QString name;
        bool regular = false; // known from the listing to be a plain file
    };
    std::vector<Listed> matching;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (const DirEntry& entry : entries) {
        if (entry.type == DT_DIR) {
            continue;
        }
        QString name = decoder.decode(entry.name);
        if (decoder.hasError()) {
            // Not valid UTF-8: no text names this file, so no path built from its name reaches
            // it; it is not accessible.
            decoder.resetState();
            continue;
        }
        if (WildcardMatch(name, pattern)) {
            matching.push_back({entry.name, std::move(name), entry.type == DT_REG});
        }
    }
    std::sort(matching.begin(), matching.end(),
              [](const Listed& a, const Listed& b) { return a.nativeName < b.nativeName; });

    // Without an open folder, names are looked up from the folder's path.
    const QByteArray nativeBase = dirFd < 0 ? QFile::encodeName(base) : QByteArray();
    const int at = dirFd < 0 ? AT_FDCWD : dirFd;
    auto nativePath = [&](const QByteArray& name) { return dirFd < 0 ? nativeBase + name : name; };

    // A plain file in a folder we may search can always be opened for no access at all, so only
    // links and entries of unknown type need the test by a call of their own.
    const bool searchable = ::faccessat(at, dirFd < 0 ? nativeBase.constData() : ".", X_OK, 0) == 0;

    // Room for 100 names, growing by 50 at a time, cut to size at the end.
    QStringList names;
    names.reserve(100);
    for (const Listed& listed : matching) {
        // The same test as Paths::IsFileAccessible: a regular file, links followed.
        if (!(listed.regular && searchable)) {
            struct stat st {};
            if (::fstatat(at, nativePath(listed.nativeName).constData(), &st, 0) != 0 ||
                !S_ISREG(st.st_mode)) {
                continue;
            }
        }
        if (!m_ownFiles.isEmpty()) {
            struct stat st {};
            if (::fstatat(at, nativePath(listed.nativeName).constData(), &st,
                          AT_SYMLINK_NOFOLLOW) == 0 &&
                m_ownFiles.contains(
                    QFile::encodeName(QFileInfo(base + listed.name).absoluteFilePath()), st.st_dev,
                    st.st_ino)) {
                continue;
            }
        }
        if (names.size() == names.capacity()) {
            names.reserve(names.capacity() + 50);
        }
        names.append(listed.name);
    }
    names.squeeze();
    return names;
}

QStringList FolderWalk::CollectFiles(const QString& folder, const QString& pattern)
{
    // The walk reads every folder it descends into; keeping what it read spares reading each
    // folder a second time for its files a moment later.
    QHash<QString, std::vector<DirEntry>> listings;
    QStringList folders{folder + QLatin1Char('/')};
    // A scan started while this one yields (a second click) keeps its own listings.
    {
        struct Keep {
            QHash<QString, std::vector<DirEntry>>*& slot;
            QHash<QString, std::vector<DirEntry>>* outer;
            ~Keep() { slot = outer; }
        } keep{m_listings, m_listings};
        m_listings = &listings;
        GetSubDirectories2016(folders, true);
    }

    QStringList files;
    for (const QString& entry : std::as_const(folders)) {
        const QString d = entry.chopped(1);
        const auto listing = listings.constFind(entry);
        // The listing has just found each name accessible; a second test would only catch a
        // file removed in the moment between, which could as well go a moment after the scan.
        const QStringList names = listing != listings.cend()
                                      ? matchingFiles(entry, listing.value(), pattern, -1)
                                      : ListFolderFiles(d, pattern);
        for (const QString& name : names) {
            if (name.startsWith(QLatin1Char('~'))) {
                continue;
            }
            const QString path = d + QLatin1Char('/') + name;
            // Only a dot-name can carry the hidden bit, so only those need the attribute read.
            if (name.startsWith(QLatin1Char('.')) &&
                FileAttributes::of(path) == FileAttributes::HiddenArchive) {
                continue;
            }
            // A path without doubled separators is its own normal form; most are.
            files.append(path.contains(QLatin1String("//")) ? Paths::NormalizePath(path) : path);
        }
    }
    return files;
}
