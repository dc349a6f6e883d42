#pragma once

#include "CompressInterface.h"
#include "platform/FileSystem.h"

#include <QByteArrayList>
#include <QString>

#include <chrono>

// Colour and grey image resolution (dpi) of the custom level, indexed by custom value - 1.
extern const int ImageResolutionByLevel[10];
// Mono image resolution (dpi) of the custom level, indexed by custom value - 1.
extern const int MonoImageResolutionByLevel[10];

// Compresses through Ghostscript's pdfwrite device: one Ghostscript instance per run, each in a child process of its
// own (ZolvaneGhostscript, next to the program), several runs (of different documents) at once on the pool threads.
// Whatever Ghostscript does with a file, crash, run without end or take all memory, fails that file's run only.
class GSCompressor : public CompressInterface
{
public:
    // The code of a run that Ghostscript reports as done but whose output is no PDF with the input's
    // page count: Ghostscript 10 writes an empty or one blank page for documents it cannot read.
    static const int BadOutputCode;
    // The code of a run that took longer than its time limit and was stopped.
    static const int TimeOutCode;
    // The code of a run whose Ghostscript did not return: its process crashed, was killed or was stopped.
    static const int ChildEndedCode;

    int compress(QString inputPath, QString outputDir, QString password) override;

    // The Ghostscript command line of a run with the current level and custom value.
    QByteArrayList arguments(const QString& inputPath, const QString& outputPath, const QString& password) const;

    // Ends every run in progress at once, and every run that starts later: for the program's last moments. Each fails
    // and leaves nothing in its output folder. Returns how many were running.
    static int stopAllRuns();

    // How the time limit of an input with that many distinct pages is made up, as the log gives it.
    static QString describeTimeLimit(qint64 pages);

private:
    // The output folder, held open for the run, and the hidden part file in it that Ghostscript writes; the part file
    // goes with the object unless it was placed.
    struct PartFile
    {
        PartFile() = default;
        PartFile(const PartFile&) = delete;
        PartFile& operator=(const PartFile&) = delete;
        ~PartFile();
        // Logs why when it cannot.
        bool open(const QString& outputDir, const QString& inputName);
        QString path() const;

        QString folderPath;
        platform::OpenFile folder;
        platform::OpenFile part;
        // Empty once the file is placed.
        QString partName;
    };

    // Gives the checked output its name in the folder that was opened, and notes where it is and its size.
    int place(PartFile& output, const QString& inputPath);
};
