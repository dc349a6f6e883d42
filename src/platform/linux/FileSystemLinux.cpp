#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

// EINVAL: the file system has nothing it could flush (it writes through, or keeps nothing on a disk).
bool flushDescriptor(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result < 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
}

bool failWith(QString* error, int code)
{
    if (error)
        *error = qt_error_string(code);
    return false;
}

// What a file system (or kernel) says when it does not know the flag: NFS and some FUSE file systems.
bool refusesNoReplace(int code)
{
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP;
}

// What a file system says when it has no hard links: shares mounted through FUSE, for example.
bool refusesLinks(int code)
{
    return code == EPERM || code == ENOSYS || code == EOPNOTSUPP;
}

// A new name that reached only the page cache is lost with a power cut, together with the file it names. Failing
// here changes nothing that has been done, so it is not reported. A folder that was opened without the right to read
// it cannot be flushed.
MoveResult moved(int folder)
{
    flushDescriptor(folder);
    return MoveResult::Moved;
}

// The umask of the process, which no call reads without changing it (and so racing other threads).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    // What most systems are set up with.
    return 022;
}

MoveResult takenOrFailed(int code, QString* error)
{
    if (code == EEXIST)
        return MoveResult::NameTaken;
    failWith(error, code);
    return MoveResult::Failed;
}

} // namespace

OpenFile::OpenFile(OpenFile&& other) noexcept : m_descriptor(other.m_descriptor)
{
    other.m_descriptor = -1;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept
{
    std::swap(m_descriptor, other.m_descriptor);
    return *this;
}

OpenFile::~OpenFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

OpenFile openRegularFile(const QString& path, QString* error, bool* missing)
{
    *missing = false;
    int fd;
    do {
        // Without blocking: opening a FIFO for reading would wait for a writer.
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        failWith(error, errno);
        return OpenFile();
    }
    OpenFile file(fd);
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        failWith(error, errno);
        return OpenFile();
    }
    if (!S_ISREG(status.st_mode)) {
        *error = QStringLiteral("not a regular file");
        return OpenFile();
    }
    // Reading blocks as it always does; only the open was not to wait.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

OpenFile openFolder(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // A folder that may be written to but not read: it still takes files and names.
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        failWith(error, errno);
    return OpenFile(fd);
}

bool leadsTo(const QString& path, int folder)
{
    struct stat named = {};
    struct stat opened = {};
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(folder, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

QString currentPath(int folder)
{
    struct stat opened = {};
    if (::fstat(folder, &opened) != 0 || opened.st_nlink == 0)
        return QString();
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(folder)).symLinkTarget();
}

OpenFile createNewFileIn(int folder, const QString& name, QString* error, bool* taken)
{
    int fd;
    do {
        // O_EXCL fails on a link too, dangling or not. The user's alone while it is written: the mode that the user
        // expects comes once it is whole. Made readable and writable here whatever the umask is, since Ghostscript
        // opens it anew by a name that leads to this descriptor.
        fd = ::openat(folder, QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                      0600);
    } while (fd < 0 && errno == EINTR);
    *taken = fd < 0 && errno == EEXIST;
    if (fd < 0) {
        failWith(error, errno);
        return OpenFile();
    }
    OpenFile file(fd);
    // A umask that takes the owner's rights away applies to the new file as well.
    if (::fchmod(fd, 0600) != 0) {
        failWith(error, errno);
        ::unlinkat(folder, QFile::encodeName(name).constData(), 0);
        return OpenFile();
    }
    return file;
}

bool giveNewFileMode(int file, QString* error)
{
    return ::fchmod(file, 0666 & ~currentUmask()) == 0 || failWith(error, errno);
}

Entry entryIn(int folder, const QString& name)
{
    struct stat status = {};
    if (::fstatat(folder, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Entry::None : Entry::Other;
    return S_ISDIR(status.st_mode) ? Entry::Folder : Entry::Other;
}

void removeFileIn(int folder, const QString& name)
{
    ::unlinkat(folder, QFile::encodeName(name).constData(), 0);
}

bool flushToDisk(int file, QString* error)
{
    return flushDescriptor(file) || failWith(error, errno);
}

MoveResult moveWithoutReplacing(int folder, const QString& fromName, const QString& toName, QString* error)
{
    const QByteArray from = QFile::encodeName(fromName);
    const QByteArray to = QFile::encodeName(toName);

    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return moved(folder);
    if (!refusesNoReplace(errno))
        return takenOrFailed(errno, error);

    // A second name for the file, made only where none exists, and then the first one taken away.
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) == 0) {
        // The file is in place; a leftover first name is a hidden temporary, which is no harm.
        ::unlinkat(folder, from.constData(), 0);
        return moved(folder);
    }
    if (!refusesLinks(errno))
        return takenOrFailed(errno, error);

    // No hard links either (shares mounted through FUSE): claim the name with an empty file of our own and move the
    // file over it. Only that empty file can be replaced, and only for as long as the two calls take.
    int fd;
    do {
        fd = ::openat(folder, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return takenOrFailed(errno, error);
    ::close(fd);
    if (::renameat(folder, from.constData(), folder, to.constData()) == 0)
        return moved(folder);
    const int code = errno;
    ::unlinkat(folder, to.constData(), 0);
    failWith(error, code);
    return MoveResult::Failed;
}

} // namespace platform
