#include "GSCompressor.h"

#include "GhostscriptMessages.h"
#include "LogPosition.h"
#include "PdfPageCount.h"
#include "UniqueFileName.h"
#include "platform/FileSystem.h"
#include "platform/GhostscriptRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <ghostscript/gserrors.h>

const int ImageResolutionByLevel[10] = {72, 100, 122, 144, 150, 180, 210, 240, 270, 300};
const int MonoImageResolutionByLevel[10] = {300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

// The output could not be read back as the document it should be.
const int GSCompressor::BadOutputCode = gs_error_ioerror;
// PostScript's own error for a job that took too long.
const int GSCompressor::TimeOutCode = gs_error_timeout;
// Ghostscript's "fatal internal error": what else is a crash.
const int GSCompressor::ChildEndedCode = gs_error_Fatal;

namespace {

// The custom value that takes Ghostscript's own "/prepress" preset instead of the tables.
constexpr int PrepressCustomValue = 10;

QByteArrayList customLevelArguments(int customValue)
{
    // The dialog offers 1..10 only; anything else must still stay inside the tables.
    const int value = qBound(1, customValue, PrepressCustomValue);
    if (value == PrepressCustomValue)
        return {QByteArrayLiteral("-dPDFSETTINGS=/prepress")};

    QByteArrayList args;
    if (value <= 5) {
        args << QByteArrayLiteral("-dGrayImageDownsampleType=/Subsample")
             << QByteArrayLiteral("-dColorImageDownsampleType=/Subsample")
             << QByteArrayLiteral("-sColorConversionStrategy=RGB");
    } else if (value == 9) {
        args << QByteArrayLiteral("-sColorConversionStrategy=LeaveColorUnchanged")
             << QByteArrayLiteral("-dPreserveOPIComments=true") << QByteArrayLiteral("-dPreserveHalftoneInfo=true")
             << QByteArrayLiteral("-dDoThumbnails=true") << QByteArrayLiteral("-dUCRandBGInfo=/Preserve")
             << QByteArrayLiteral("-dEmbedAllFonts=true") << QByteArrayLiteral("-dCreateJobTicket=true")
             << QByteArrayLiteral("-dCannotEmbedFontPolicy=/Error");
    }

    const QByteArray resolution = QByteArray::number(ImageResolutionByLevel[value - 1]);
    const QByteArray monoResolution = QByteArray::number(MonoImageResolutionByLevel[value - 1]);
    args << QByteArrayLiteral("-dOptimize=true") << QByteArrayLiteral("-dColorImageDownsampleThreshold=1.0")
         << QByteArrayLiteral("-dGrayImageDownsampleThreshold=1.0")
         << QByteArrayLiteral("-dMonoImageDownsampleThreshold=1.0") << QByteArrayLiteral("-dAutoFilterGrayImages=false")
         << QByteArrayLiteral("-dAutoFilterColorImages=false") << QByteArrayLiteral("-dPassThroughJPEGImages=false")
         << QByteArrayLiteral("-dPassThroughJPXImages=false") << QByteArrayLiteral("-dDownsampleColorImages=true")
         << QByteArrayLiteral("-dDownsampleMonoImages=true") << "-dColorImageResolution=" + resolution
         << "-dGrayImageResolution=" + resolution << "-dMonoImageResolution=" + monoResolution;
    return args;
}

// The pages are the distinct page objects of the input: a page tree may reference one page a hundred thousand times
// in a few hundred kilobytes, and a file must not be able to choose its own time limit.
std::chrono::milliseconds timeLimitFor(const platform::GhostscriptSettings& settings, qint64 pages)
{
    return settings.baseTimeLimit + settings.timeLimitPerPage * qMax<qint64>(pages, 0);
}

QString describeTimeLimitOf(const platform::GhostscriptSettings& settings, qint64 pages)
{
    const auto seconds = [](std::chrono::milliseconds limit) {
        const qint64 ms = limit.count();
        return QString::number(ms / 1000.0, 'f', ms % 1000 == 0 ? 0 : 1);
    };
    pages = qMax<qint64>(pages, 0);
    return QStringLiteral("%1 s (%2 s, and %3 s for each of %4 %5)")
        .arg(seconds(timeLimitFor(settings, pages)), seconds(settings.baseTimeLimit),
             seconds(settings.timeLimitPerPage), QString::number(pages),
             pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
}

// Less room than this left on a disk: a scratch file of a run may well not have fitted.
constexpr qint64 NearlyFullBytes = 1024 * 1024;

bool isNearlyFull(const QString& folder)
{
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < NearlyFullBytes;
}

const char Where[] = "GSCompressor::compress";

// What Ghostscript's calls returned, when it returned: 0 when it wrote what it was given.
int codeOfFinishedRun(const platform::GhostscriptOutcome& outcome, const QString& inputPath, const QString& outputDir)
{
    if (outcome.newInstanceCode < 0) {
        LOG_WARNING(Where) << "New instance error" << outcome.newInstanceCode;
        return outcome.newInstanceCode;
    }
    int code = outcome.initCode;
    if (code != 0)
        LOG_WARNING(Where) << "Init with args error" << code << inputPath;
    if (code == 0 && outcome.exitCode != 0) {
        LOG_WARNING(Where) << "Exit error" << outcome.exitCode;
        code = outcome.exitCode;
    }
    // Ghostscript reports a full disk in its text only: the output, or a scratch file it was built from, is cut. Its
    // code, when it has one, says nothing of where. A scratch file that fills the disk while a page is drawn only makes
    // it give up the page, without a word of the write: a failure next to a full disk is taken for one.
    const QString temporary = platform::ghostscriptTemporaryFolder();
    if (outcome.writeFailed || (code != 0 && (isNearlyFull(outputDir) || isNearlyFull(temporary)))) {
        LOG_WARNING(Where) << qUtf8Printable(
            QStringLiteral(
                "Ghostscript could not write all of its output into %1 or of its scratch files into %2 on %3")
                .arg(outputDir, temporary, inputPath));
        if (code == 0)
            code = gs_error_ioerror;
    }
    return code;
}

// What Ghostscript did not say in its codes: it drew no page, or left an image out.
int codeOfSilentFailure(const platform::GhostscriptOutcome& outcome, const QString& inputPath)
{
    // Ghostscript 10.0 prints "Couldn't initialise file" or "No pages will be processed" for a file that it cannot
    // read, draws nothing, returns 0, and its pdfwrite device adds a blank page to an output without pages.
    if (outcome.pagesDrawn == 0) {
        LOG_WARNING(Where) << qUtf8Printable(
            QStringLiteral("Ghostscript could not read %1: it found no page in it that it could draw").arg(inputPath));
        return GSCompressor::BadOutputCode;
    }
    // Ghostscript 10.0 cannot decode some JBIG2 scans: it leaves the picture out, writes the page without it and
    // returns 0, so that the page would come out blank where the scan was.
    if (outcome.imageLost) {
        LOG_WARNING(Where) << qUtf8Printable(QStringLiteral("Ghostscript could not decode an image in %1 and would "
                                                            "have left it out of the output, so nothing was written")
                                                 .arg(inputPath));
        return GSCompressor::BadOutputCode;
    }
    return 0;
}

// What the run makes of the file: 0 when Ghostscript wrote all of it, else the code. Every failure is logged with the
// file's name.
int codeOfRun(const platform::GhostscriptOutcome& outcome, const QString& inputPath, const QString& outputDir,
              const QString& timeLimit)
{
    if (!outcome.firstTry.isEmpty())
        LOG_WARNING(Where) << qUtf8Printable(QStringLiteral("Ghostscript's process, which had served earlier files, "
                                                            "%1 on %2; the file was compressed again in a fresh "
                                                            "process")
                                                 .arg(outcome.firstTry, inputPath));
    QString failure;
    switch (outcome.end) {
    case platform::GhostscriptOutcome::End::Finished: {
        const int code = codeOfFinishedRun(outcome, inputPath, outputDir);
        return code != 0 ? code : codeOfSilentFailure(outcome, inputPath);
    }
    case platform::GhostscriptOutcome::End::TimedOut:
        LOG_WARNING(Where) << qUtf8Printable(QStringLiteral("Ghostscript ran past its time limit of %1 on %2 and was "
                                                            "stopped")
                                                 .arg(timeLimit, inputPath));
        return GSCompressor::TimeOutCode;
    case platform::GhostscriptOutcome::End::Signalled:
        failure =
            QStringLiteral("Ghostscript ended by %1 on %2").arg(platform::describeSignal(outcome.signal), inputPath);
        break;
    case platform::GhostscriptOutcome::End::Stopped:
        failure = QStringLiteral("Ghostscript stopped on %1 as the program ends").arg(inputPath);
        break;
    case platform::GhostscriptOutcome::End::Failed:
        failure = QStringLiteral("%1 (compressing %2)").arg(outcome.error, inputPath);
        break;
    }
    LOG_WARNING(Where) << qUtf8Printable(failure);
    return GSCompressor::ChildEndedCode;
}

} // namespace

QString GSCompressor::describeTimeLimit(qint64 pages)
{
    return describeTimeLimitOf(platform::ghostscriptSettings(), pages);
}

QByteArrayList GSCompressor::arguments(const QString& inputPath, const QString& outputPath,
                                       const QString& password) const
{
    QByteArrayList args{QByteArrayLiteral("gs"), QByteArrayLiteral("-sDEVICE=pdfwrite"), QByteArrayLiteral("-dNOPAUSE"),
                        QByteArrayLiteral("-dQUIET"), QByteArrayLiteral("-dBATCH")};
    if (!password.isEmpty())
        args << "-sPDFPassword=" + password.toUtf8();

    switch (m_level) {
    case 0:
        args << QByteArrayLiteral("-dPDFSETTINGS=/screen");
        break;
    case 1:
        args << QByteArrayLiteral("-dPDFSETTINGS=/ebook");
        break;
    case 2:
        args << QByteArrayLiteral("-dPDFSETTINGS=/prepress");
        break;
    default:
        args << customLevelArguments(m_customValue);
        break;
    }

    // Paths go as the file system's own bytes. Ghostscript reads "%" in the output name as a page
    // number template ("%d" makes one file per page); "%%" stands for the character itself.
    QByteArray outputName = QFile::encodeName(outputPath);
    outputName.replace('%', QByteArrayLiteral("%%"));
    args << "-sOutputFile=" + outputName << QFile::encodeName(inputPath);
    return args;
}

int GSCompressor::stopAllRuns()
{
    return platform::stopGhostscriptRuns();
}

int GSCompressor::compress(QString inputPath, QString outputDir, QString password)
{
    // Read once: tests change them between runs.
    const platform::GhostscriptSettings settings = platform::ghostscriptSettings();
    const QString inputName = QFileInfo(inputPath).fileName();
    m_outputFileName = inputName;
    m_outputFolder = outputDir;
    // No folder is no place to write to: "" + "/" + name would land in the root folder.
    if (outputDir.isEmpty()) {
        LOG_WARNING(Where) << "No output folder for" << inputPath;
        return gs_error_undefinedfilename;
    }
    // Opened once, before anything is made in the output folder, so that a refused input leaves nothing there: qpdf
    // counts the pages of this very file and Ghostscript reads it, whatever becomes of its name meanwhile.
    QString error;
    bool missing = false;
    const platform::OpenFile input = platform::openRegularFile(inputPath, &error, &missing);
    if (!input.isOpen()) {
        LOG_WARNING(Where) << "Cannot read" << inputPath << error;
        return missing ? gs_error_undefinedfilename : gs_error_invalidfileaccess;
    }
    // The name the output would get now; it is chosen again once the output is whole, when others may have taken it.
    makeUniqueFileName(outputDir, m_outputFileName, 0);
    PartFile output;
    if (!output.open(outputDir, inputName))
        return gs_error_invalidfileaccess;

    // Counted first: the output must have as many pages. The time limit grows with the page objects alone, for a page
    // named a thousand times in the page tree is no thousand pages of work.
    const PdfPages counted = pdfPages(input.descriptor(), inputPath, password);
    // Ghostscript reads and writes through descriptors that its process was handed, whatever the files' names.
    const QByteArrayList args = arguments(QLatin1String(platform::GhostscriptInputName),
                                          QLatin1String(platform::GhostscriptOutputName), password);
    LOG_DEBUG(Where) << "Compress level :" << m_level;
    GhostscriptMessages messages(inputPath, password);
    const platform::GhostscriptOutcome outcome = platform::runGhostscript(
        settings, args, input.descriptor(), output.part.descriptor(), timeLimitFor(settings, counted.distinctPages),
        [&messages](int stream, const QByteArray& text) { messages.take(stream, text); });
    messages.flush();

    const int code = codeOfRun(outcome, inputPath, outputDir, describeTimeLimitOf(settings, counted.distinctPages));
    if (code != 0)
        return code;
    // As written: qpdf rebuilds a file cut short by a full disk and would find its pages all the same.
    const qint64 outputPages = pdfPages(output.part.descriptor(), output.path(), QString(), PdfRepair::Refused).pages;
    if (counted.pages <= 0 || outputPages != counted.pages) {
        LOG_WARNING(Where) << "Bad output:" << outputPages << "pages written for" << counted.pages << "pages read";
        return BadOutputCode;
    }
    return place(output, inputPath);
}

int GSCompressor::place(PartFile& output, const QString& inputPath)
{
    QFile written;
    const qint64 size = written.open(output.part.descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)
                            ? written.size()
                            : QFileInfo(output.path()).size();
    QString placedName = QFileInfo(inputPath).fileName();
    QString error;
    const bool placed =
        placeUnderUniqueName(output.folder.descriptor(), output.part.descriptor(), output.partName, placedName, &error);
    m_outputFileName = placedName;
    if (!placed) {
        LOG_WARNING(Where) << "Cannot store the output as" << placedName << "in" << output.folderPath << error;
        return gs_error_ioerror;
    }
    output.partName.clear();
    if (!platform::leadsTo(output.folderPath, output.folder.descriptor())) {
        // Renamed or replaced during the run: the output is where the folder went.
        const QString now = platform::currentPath(output.folder.descriptor());
        LOG_WARNING(Where) << qUtf8Printable(
            QStringLiteral("The output folder %1 was moved or replaced during the run: the output of %2 was placed as "
                           "%3 in the folder that was opened, which is now %4")
                .arg(output.folderPath, inputPath, placedName, now.isEmpty() ? QStringLiteral("gone") : now));
        if (now.isEmpty())
            return gs_error_ioerror;
        m_outputFolder = now;
    }
    m_outputSize = size;
    return 0;
}

bool GSCompressor::PartFile::open(const QString& outputDir, const QString& inputName)
{
    // Held open for the whole run: the part file is made, checked and named in this very folder, so that a folder put
    // in its place meanwhile never receives a file that was not checked.
    folderPath = outputDir;
    QString error;
    folder = platform::openFolder(outputDir, &error);
    // Ghostscript writes into a hidden part file, which gets the output name only once it is whole: a run that is cut
    // short (the program killed, the computer off) leaves nothing under a name that the user takes for a result.
    if (folder.isOpen())
        partName = createPartFile(folder.descriptor(), inputName, &error, &part);
    if (partName.isEmpty())
        LOG_WARNING(Where) << "Cannot write into" << outputDir << error;
    return !partName.isEmpty();
}

QString GSCompressor::PartFile::path() const
{
    return QDir(folderPath).filePath(partName);
}

GSCompressor::PartFile::~PartFile()
{
    // Whatever was not placed goes.
    if (!partName.isEmpty())
        platform::removeFileIn(folder.descriptor(), partName);
}
