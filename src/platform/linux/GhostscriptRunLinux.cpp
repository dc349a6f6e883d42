#include "platform/GhostscriptRun.h"

#include "platform/linux/ChildProcess.h"
#include "platform/linux/GhostscriptChannel.h"
#include "platform/linux/GhostscriptProcess.h"
#include "platform/linux/GhostscriptProcesses.h"

#include <mutex>

namespace platform {

const char GhostscriptInputName[] = "/dev/fd/4";
const char GhostscriptOutputName[] = "/dev/fd/5";
static_assert(GhostscriptChannel::InputFd == 4 && GhostscriptChannel::OutputFd == 5, "names and descriptors differ");

namespace {

std::mutex g_settingsMutex;
GhostscriptSettings g_settings;

// The program may have been started with SIGCHLD ignored; this runs before main, on its one thread.
[[maybe_unused]] const bool g_childrenWatched = [] {
    watchChildrenEnding();
    return true;
}();

// The process of this thread.
thread_local GhostscriptProcess t_process;

// What follows "Ghostscript's process, which had served earlier files, " in the log.
QString describeFirstTry(const GhostscriptOutcome& outcome)
{
    if (outcome.end == GhostscriptOutcome::End::Signalled)
        return QStringLiteral("ended by %1").arg(describeSignal(outcome.signal));
    const QString subject = QStringLiteral("Ghostscript's process ");
    return outcome.error.startsWith(subject) ? outcome.error.mid(subject.size()) : outcome.error;
}

} // namespace

void setGhostscriptSettings(const GhostscriptSettings& settings)
{
    watchChildrenEnding();
    const std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_settings = settings;
}

GhostscriptSettings ghostscriptSettings()
{
    const std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_settings;
}

GhostscriptOutcome runGhostscript(const GhostscriptSettings& settings, const QByteArrayList& arguments, int input,
                                  int output, std::chrono::milliseconds timeLimit, const GhostscriptText& onText)
{
    if (settings.standIn)
        return settings.standIn(output);
    GhostscriptChannel::Request request;
    for (const QByteArray& argument : arguments)
        request.arguments.push_back(argument.toStdString());
    const std::string frame = GhostscriptChannel::encodeRequest(request);
    const GhostscriptRequest run{settings, frame, input, output, timeLimit, onText};

    bool processFault = false;
    GhostscriptOutcome outcome = t_process.run(run, &processFault);
    if (processFault) {
        // The process had served other files before: what ended it may be their doing. Only what this file does in a
        // process of its own counts.
        const QString firstTry = describeFirstTry(outcome);
        outcome = t_process.run(run, &processFault);
        outcome.firstTry = firstTry;
    }
    return outcome;
}

int stopGhostscriptRuns()
{
    return GhostscriptProcesses::stopAll();
}

QString ghostscriptTemporaryFolder()
{
    // Not QDir::tempPath(), which turns a folder that is missing into another one.
    const QString folder = qEnvironmentVariable("TMPDIR");
    return folder.isEmpty() ? QStringLiteral("/tmp") : folder;
}

} // namespace platform
