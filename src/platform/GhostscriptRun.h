#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

// The names under which Ghostscript, in its process, reads the input and writes the output: descriptors that the
// process opened itself. Ghostscript takes them whatever the files' own names are (it refuses path components that
// begin with "|" or "%pipe", and arguments of 2048 bytes or more).
extern const char GhostscriptInputName[];
extern const char GhostscriptOutputName[];

struct GhostscriptOutcome
{
    enum class End
    {
        // Ghostscript returned; the three codes are what its calls returned.
        Finished,
        // The process could not be started, or ended without telling how Ghostscript returned; error says what
        // happened.
        Failed,
        // The process ended by signal: a crash, the kernel's out-of-memory killer, a kill from outside.
        Signalled,
        // It ran longer than it was given and was ended.
        TimedOut,
        // stopGhostscriptRuns ended it.
        Stopped,
    };
    End end = End::Failed;
    int newInstanceCode = 0;
    int initCode = 0;
    int exitCode = 0;
    // Ghostscript said that it could not write its output or its scratch files whole, which it tells in its text
    // only: its codes are 0 all the same.
    bool writeFailed = false;
    // Ghostscript said that it could not decode an image of the input, which it tells in its text only: it leaves the
    // image out of its page and returns 0.
    bool imageLost = false;
    // The pages that Ghostscript drew into the output; -1 when it did not tell. None means that it could not read the
    // input, which it tells in its text only, and writes one blank page of its own in its place.
    int pagesDrawn = -1;
    int signal = 0;
    QString error;
    // How the first try ended, when the process that had served earlier runs ended during this one and the run was
    // made again in a fresh process; empty otherwise.
    QString firstTry;
};

// Ghostscript's text as it comes, in pieces: stream 1 is its standard output, 2 its error output.
using GhostscriptText = std::function<void(int stream, const QByteArray& text)>;

// What runs in place of Ghostscript, for tests of what the program makes of a run: it writes an output of its choosing
// into output and says how the run ended.
using GhostscriptStandIn = GhostscriptOutcome (*)(int output);

// How runs are made. The program keeps the defaults; tests set others between runs.
struct GhostscriptSettings
{
    // The program that is started as Ghostscript's process; empty for ZolvaneGhostscript beside the running program.
    QByteArray program;
    // The build that a process must say it belongs to; empty for this build's.
    QByteArray buildId;
    // The runs that a process serves, and the memory that it may hold after a run, before it is replaced: what a run
    // leaves behind in a process (fragmented memory, a library's caches) must not pile up.
    int maxRunsPerProcess = 100;
    std::uint64_t maxResidentBytes = 256 * 1024 * 1024;
    // What runs in place of Ghostscript; null for Ghostscript itself.
    GhostscriptStandIn standIn = nullptr;
    // A run may take baseTimeLimit, and timeLimitPerPage more for each distinct page object of its input: long enough
    // for a scan of thousands of pages, short enough that a file that would keep Ghostscript busy for hours (or for
    // good) fails after minutes.
    std::chrono::milliseconds baseTimeLimit = std::chrono::minutes(10);
    std::chrono::milliseconds timeLimitPerPage = std::chrono::seconds(3);
    // How long a process may take to say that it has taken a run up: one that waits for it reads it at once. One that
    // does not (stopped, stuck) is replaced, and the run goes to a fresh one. The time limit runs from then on.
    std::chrono::milliseconds startLimit = std::chrono::seconds(5);
};

// The settings that runs started from now on take; a run reads them once, when it starts. Setting them also makes
// sure that the ends of child processes can be seen (SIGCHLD not ignored), so it is done on one thread, before runs
// start or between them.
void setGhostscriptSettings(const GhostscriptSettings& settings);
GhostscriptSettings ghostscriptSettings();

// Runs Ghostscript once, as settings say, with arguments (whose input and output are GhostscriptInputName and
// GhostscriptOutputName), reading the file open at input as a PDF and writing the one open at output, in a process
// that ends with the program whatever ends the program. Ghostscript is handed the open files themselves, so it reads
// and writes what the program checks, whatever becomes of their names. Waits for it on the calling thread, at most
// timeLimit from when Ghostscript starts. The arguments, a password among them, never appear on a command line, in an
// environment or in Ghostscript's own argument list, and go only to a process that has said that it belongs to this
// build.
//
// Each thread keeps one process and sends it its runs one after another, each to a fresh Ghostscript instance, for as
// long as they end cleanly; after any other end the thread's next run gets a fresh process. A run during which a
// process that had served earlier runs ended, or that did not take the run up, is made once more in a fresh one, so
// that only what a file does in a process of its own counts against it. Every process has a scratch folder of its
// own, which goes with it.
GhostscriptOutcome runGhostscript(const GhostscriptSettings& settings, const QByteArrayList& arguments, int input,
                                  int output, std::chrono::milliseconds timeLimit, const GhostscriptText& onText);

// Ends every Ghostscript process at once, running or waiting for its next run, and every run that starts from now on
// (their callers get Stopped): for the program's last moments. Returns how many were running.
int stopGhostscriptRuns();

// The folder under which each Ghostscript process gets a scratch folder of its own: TMPDIR, as Ghostscript itself
// would take it, or /tmp. One that others may write to without a sticky bit, or that belongs to another user, is
// refused.
QString ghostscriptTemporaryFolder();

// "SIGSEGV (Segmentation fault)". Made where child processes are (ChildProcess), which describe their ends so.
QString describeSignal(int signal);

} // namespace platform
