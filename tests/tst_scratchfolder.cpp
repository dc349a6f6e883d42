/*
 * Checks that ScratchFolder makes a private folder inside a given temporary folder, refuses
 * parents that others could change, and removes everything it holds. Each test makes the folder
 * with ScratchFolder::make and writes into it through folder() with openat. It then calls empty()
 * or close() and uses entriesOf to check what is left in the parent.
 */
#include "platform/linux/ScratchFolder.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList entriesOf(const QString& path)
{
    // Hidden and System make dot files, sockets and dangling links count as leftovers; dropping
    // "." and ".." makes an empty folder give an empty list.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Writes a file of Ghostscript's into the scratch folder, through the folder's descriptor.
bool writeInto(const ScratchFolder& scratch, const char* name)
{
    // O_EXCL fails rather than reuse an existing name, and openat works from the open descriptor,
    // so it reaches the folder even if its path now leads elsewhere.
    const int fd = ::openat(scratch.folder(), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Counts as written only if all four bytes went out.
    const bool written = fd >= 0 && ::write(fd, "page", 4) == 4;
    if (fd >= 0)
        ::close(fd);
    return written;
}

} // namespace

class TestScratchFolder : public QObject
{
    Q_OBJECT

private slots:
    void temporaryFolders_data();
    void temporaryFolders();
    void emptiedWhereverItWasReadTo();
    void swappedFolderIsNotFollowed();
    void leavesNothingWhenItCannotBeOpened();
};

void TestScratchFolder::temporaryFolders_data()
{
    QTest::addColumn<int>("mode");
    // Given to nobody, as another user's folder.
    QTest::addColumn<bool>("otherOwner");
    // A piece of text the error must contain; empty means make must succeed.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the user's own") << 0700 << false << QString();
    QTest::newRow("anyone's, with the sticky bit") << 01777 << false << QString();
    // Group write without the sticky bit (01000) is refused just like write for anyone.
    QTest::newRow("the group may write, no sticky bit") << 0770 << false << QStringLiteral("no sticky bit");
    QTest::newRow("anyone may write, no sticky bit") << 0757 << false << QStringLiteral("no sticky bit");
    QTest::newRow("another user's") << 0755 << true << QStringLiteral("belongs to another user");
}

void TestScratchFolder::temporaryFolders()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QFETCH(QString, refusal);
    QTemporaryDir temporary;
    const QByteArray path = QFile::encodeName(temporary.path());
    // Set after QTemporaryDir made the folder, so the mode is exactly the row's and not cut down
    // by the umask.
    QCOMPARE(::chmod(path.constData(), static_cast<mode_t>(mode)), 0);
    // Only tried for the other-owner row; without root the chown fails and the row is skipped.
    if (otherOwner && ::chown(path.constData(), 65534, 65534) != 0)
        QSKIP("Giving a folder to another user needs root");

    std::string error;
    const ScratchFolder scratch = ScratchFolder::make(path.constData(), &error);
    QCOMPARE(scratch.isOpen(), refusal.isEmpty());
    // An empty refusal is contained in any text, so accepted rows pass here whatever the error
    // holds.
    QVERIFY2(QString::fromStdString(error).contains(refusal), error.c_str());
    if (scratch.isOpen()) {
        QVERIFY(scratch.isIntact());
        const QFileInfo made(temporary.filePath(QString::fromLatin1(scratch.name())));
        QVERIFY(made.isDir());
        // 0x0077 covers the group and other bits of QFileDevice::Permissions, so the folder must
        // grant them nothing.
        QCOMPARE(made.permissions() & 0x0077, QFileDevice::Permissions());
    } else {
        // A refused make must not leave a half-made folder behind.
        QCOMPARE(entriesOf(temporary.path()), QStringList());
    }
}

void TestScratchFolder::emptiedWhereverItWasReadTo()
{
    // The process and the program share the folder's read position: after the process has read the folder to its
    // end, what Ghostscript wrote since must still go.
    QTemporaryDir temporary;
    std::string error;
    ScratchFolder scratch = ScratchFolder::make(QFile::encodeName(temporary.path()).constData(), &error);
    QVERIFY2(scratch.isOpen(), error.c_str());
    QVERIFY(writeInto(scratch, "gs_first"));
    scratch.empty();
    QVERIFY(writeInto(scratch, "gs_second"));
    QVERIFY(writeInto(scratch, "gs_third"));
    // A sub-folder must go on close as well.
    QCOMPARE(::mkdirat(scratch.folder(), "sub", 0700), 0);

    scratch.close();
    QCOMPARE(entriesOf(temporary.path()), QStringList());
}

void TestScratchFolder::swappedFolderIsNotFollowed()
{
    QTemporaryDir temporary;
    QTemporaryDir mine;
    const QString document = mine.filePath(QStringLiteral("keep.pdf"));
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4") > 0);
    file.close();
    std::string error;
    ScratchFolder scratch = ScratchFolder::make(QFile::encodeName(temporary.path()).constData(), &error);
    QVERIFY2(scratch.isOpen(), error.c_str());
    QVERIFY(writeInto(scratch, "gs_page"));

    // Another user moves the folder away and puts a link to a folder of the user's in its place.
    const QString named = temporary.filePath(QString::fromLatin1(scratch.name()));
    // The open descriptor still points at the folder under its new name.
    QVERIFY(QDir().rename(named, named + QStringLiteral(".moved")));
    QVERIFY(QFile::link(mine.path(), named));
    // isIntact turns false once the name no longer leads to the folder that was opened.
    QVERIFY(!scratch.isIntact());
    scratch.close();
    // Close must not delete anything through the link.
    QVERIFY(QFileInfo::exists(document));
    // What was in the folder itself still goes.
    QCOMPARE(entriesOf(named + QStringLiteral(".moved")), QStringList());
}

void TestScratchFolder::leavesNothingWhenItCannotBeOpened()
{
    QTemporaryDir temporary;
    const QByteArray path = QFile::encodeName(temporary.path());
    // Room for the temporary folder's descriptor, none for the scratch folder's.
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(lowest >= 0);
    ::close(lowest);
    struct rlimit limit = {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const struct rlimit tight = {static_cast<rlim_t>(lowest + 1), limit.rlim_max};
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::string error;
    const ScratchFolder scratch = ScratchFolder::make(path.constData(), &error);
    ::setrlimit(RLIMIT_NOFILE, &limit);

    QVERIFY(!scratch.isOpen());
    // The system's text for EMFILE must reach the error.
    QVERIFY2(QString::fromStdString(error).contains(QStringLiteral("Too many open files")), error.c_str());
    QCOMPARE(entriesOf(temporary.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestScratchFolder)
#include "tst_scratchfolder.moc"
