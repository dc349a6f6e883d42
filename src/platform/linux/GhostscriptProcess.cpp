#include "platform/linux/GhostscriptProcess.h"

#include <QFile>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

extern char** environ;

namespace platform {

using namespace GhostscriptChannel;

namespace {

using Clock = std::chrono::steady_clock;

// How long a new process may take to say which build it belongs to: loading Ghostscript takes a fraction of a second.
// Nothing is sent to a process before it has said so.
constexpr std::chrono::seconds GreetingLimit(10);

int pollTimeout(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// ZolvaneGhostscript, beside the running program.
QByteArray ownGhostscriptProgram()
{
    static const QByteArray path = [] {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        QByteArray folder = length > 0 ? QByteArray(buffer, static_cast<int>(length)) : QByteArray();
        folder.truncate(folder.lastIndexOf('/'));
        return folder + "/ZolvaneGhostscript";
    }();
    return path;
}

// The program's environment, with the scratch folder in place of the temporary folder: Ghostscript writes its scratch
// files there, and its safe mode lets a run read and write there. It is reached through the process's descriptor,
// never by a name.
std::vector<QByteArray> ghostscriptEnvironment()
{
    std::vector<QByteArray> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "TMPDIR=", 7) != 0)
            variables.emplace_back(*variable);
    }
    variables.push_back(QByteArray("TMPDIR=") + ScratchFolderName);
    return variables;
}

// The build that a process must say it belongs to.
QByteArray expectedBuildId(const GhostscriptSettings& settings)
{
    return settings.buildId.isEmpty() ? QByteArray(BuildId) : settings.buildId;
}

// How the process ended without an answer, when not by a signal.
QString describeEnd(int status)
{
    const bool notLoaded = WIFEXITED(status) && WEXITSTATUS(status) == 127;
    return QStringLiteral("Ghostscript's process %1%2")
        .arg(ChildProcess::describeEnd(status), notLoaded ? QString() : QStringLiteral(" and no result"));
}

} // namespace

// One run as the program watches it: the frames that the process sends, the time limit, and the process's end.
class GhostscriptProcess::RunWatch
{
public:
    RunWatch(const ChildProcess& child, int channel, FrameReader& reader, const GhostscriptRequest& request)
        : m_child(child), m_channel(channel), m_reader(reader), m_timeLimit(request.timeLimit),
          m_onText(request.onText), m_startLimit(request.settings.startLimit), m_deadline(Clock::now() + m_startLimit)
    {
    }

    // Reads what the process sends until it has answered or ended, or has been killed and did not go.
    void readUntilTheEnd();

    bool answered() const { return m_answered && !m_broken && m_error.isEmpty(); }
    const Result& result() const { return m_result; }
    bool started() const { return m_started; }
    bool ended() const { return m_ended; }
    bool broken() const { return m_broken; }
    bool timedOut() const { return m_timedOut; }
    const QString& error() const { return m_error; }
    std::chrono::milliseconds startLimit() const { return m_startLimit; }

private:
    bool takeFrame(FrameType type, const std::string& payload);
    bool readChannel();
    void kill();

    const ChildProcess& m_child;
    const int m_channel;
    FrameReader& m_reader;
    const std::chrono::milliseconds m_timeLimit;
    const GhostscriptText& m_onText;
    const std::chrono::milliseconds m_startLimit;
    // The time limit runs from when the process has taken the request up; until then it has the start limit.
    Clock::time_point m_deadline;
    Clock::time_point m_killed = Clock::time_point::max();
    Result m_result;
    QString m_error;
    bool m_started = false;
    bool m_answered = false;
    bool m_ended = false;
    bool m_broken = false;
    bool m_timedOut = false;
    bool m_channelOpen = true;
};

void GhostscriptProcess::RunWatch::readUntilTheEnd()
{
    while (!m_ended && !m_answered) {
        const Clock::time_point now = Clock::now();
        if (now >= m_deadline && !m_timedOut) {
            m_timedOut = true;
            kill();
        }
        const Clock::time_point waitUntil =
            m_killed == Clock::time_point::max() ? m_deadline : m_killed + ChildProcess::KilledChildEndLimit;
        if (now >= waitUntil)
            return;
        pollfd watched[2] = {{m_child.pidfd(), POLLIN, 0}, {m_channel, POLLIN, 0}};
        const int ready = ::poll(watched, m_channelOpen ? 2 : 1, pollTimeout(waitUntil));
        if (ready < 0 && errno != EINTR) {
            // Nothing left to wait with: the run cannot be seen to its end.
            m_error = QStringLiteral("Cannot wait for Ghostscript's process: %1").arg(qt_error_string(errno));
            kill();
            m_ended = m_child.waitForEnd(ChildProcess::KilledChildEndLimit);
            return;
        }
        if (ready > 0 && m_channelOpen && (watched[1].revents & (POLLIN | POLLHUP | POLLERR)))
            readChannel();
        m_ended = ready > 0 && (watched[0].revents & POLLIN) != 0;
    }
    // What the process wrote just before it ended; no one writes any more.
    while (m_ended && !m_answered && m_channelOpen && readChannel()) {
    }
}

bool GhostscriptProcess::RunWatch::takeFrame(FrameType type, const std::string& payload)
{
    if (type == StartedFrame && !m_started) {
        m_started = true;
        m_deadline = Clock::now() + m_timeLimit;
        return true;
    }
    // Nothing comes before the process has taken the request up, and nothing else comes twice.
    if (!m_started || type == HelloFrame || type == StartedFrame)
        return false;
    if (type == ResultFrame) {
        m_answered = decodeResult(payload, m_result);
        return m_answered;
    }
    if (m_onText)
        m_onText(type == StandardOutput ? 1 : 2, QByteArray::fromStdString(payload));
    return true;
}

// One read at a time, so that a process that never stops writing cannot keep the time limit from being looked at.
bool GhostscriptProcess::RunWatch::readChannel()
{
    char buffer[64 * 1024];
    ssize_t count;
    do {
        count = ::recv(m_channel, buffer, sizeof buffer, MSG_DONTWAIT);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
        m_channelOpen = count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        return false;
    }
    m_reader.feed(buffer, static_cast<std::size_t>(count));
    FrameType type;
    std::string payload;
    while (!m_answered && !m_broken && m_reader.next(type, payload))
        m_broken = !takeFrame(type, payload);
    // Nothing follows an answer until the next request.
    m_broken = m_broken || m_reader.broken() || (m_answered && m_reader.hasPending());
    if (m_broken) {
        // Not the process's words any more: whatever runs there is ended.
        kill();
        m_channelOpen = false;
        return false;
    }
    return true;
}

void GhostscriptProcess::RunWatch::kill()
{
    if (m_killed == Clock::time_point::max()) {
        m_child.kill();
        m_killed = Clock::now();
    }
}

GhostscriptOutcome GhostscriptProcess::run(const GhostscriptRequest& request, bool* processFault)
{
    GhostscriptOutcome outcome;
    *processFault = false;
    if (GhostscriptProcesses::isStopping()) {
        outcome.end = GhostscriptOutcome::End::Stopped;
        return outcome;
    }
    if (!send(request, outcome))
        return outcome;
    RunWatch watch(m_child, m_channel, m_reader, request);
    GhostscriptProcesses::enterRun(m_entry);
    watch.readUntilTheEnd();
    const bool stopped = GhostscriptProcesses::leaveRun(m_entry);
    if (watch.answered())
        return finish(request.settings, watch.result(), stopped);
    return classifyEnd(watch, stopped, processFault);
}

bool GhostscriptProcess::send(const GhostscriptRequest& request, GhostscriptOutcome& outcome)
{
    // A process whose scratch folder went or was replaced meanwhile (a cleaner of old temporary files) could write
    // nothing, or would write where it must not.
    if (m_child.isValid() && (m_child.hasEnded() || !m_scratch.isIntact()))
        end();
    if (!m_child.isValid() && !start(request.settings, outcome))
        return false;
    // A process that ended while it waited (killed from outside) has not read the request: that is no fault of this
    // file, and a fresh one takes it. A fresh one that does not take it has ended, and the run's wait tells how.
    if (!sendRequest(m_channel, request.frame, request.input, request.output) && m_runs > 0) {
        if (!start(request.settings, outcome))
            return false;
        sendRequest(m_channel, request.frame, request.input, request.output);
    }
    return true;
}

bool GhostscriptProcess::start(const GhostscriptSettings& settings, GhostscriptOutcome& outcome)
{
    end();
    m_reader = FrameReader();
    m_runs = 0;
    if (spawn(settings, outcome) && awaitGreeting(settings, outcome))
        return true;
    end();
    return false;
}

bool GhostscriptProcess::spawn(const GhostscriptSettings& settings, GhostscriptOutcome& outcome)
{
    const QString temporary = ghostscriptTemporaryFolder();
    std::string why;
    m_scratch = ScratchFolder::make(QFile::encodeName(temporary).constData(), &why);
    if (!m_scratch.isOpen()) {
        outcome.error = QStringLiteral("Cannot make a scratch folder for Ghostscript in %1: %2")
                            .arg(temporary, QString::fromStdString(why));
        return false;
    }
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        outcome.error = QStringLiteral("Cannot make a channel to Ghostscript: %1").arg(qt_error_string(errno));
        return false;
    }
    const QByteArray program = settings.program.isEmpty() ? ownGhostscriptProgram() : settings.program;
    m_child = ChildProcess::start(
        QStringLiteral("Ghostscript"), program, {program, QByteArray::number(::getpid()), QByteArray(m_scratch.name())},
        ghostscriptEnvironment(),
        {{sockets[1], ChannelFd}, {m_scratch.folder(), ScratchFd}, {m_scratch.temporaryFolder(), TemporaryFd}},
        &outcome.error);
    ::close(sockets[1]);
    m_channel = sockets[0];
    if (!m_child.isValid())
        return false;
    // A request goes whole into a process that reads it; one that stopped reading does not keep its thread.
    const timeval sendLimit = {static_cast<time_t>(ChildProcess::KilledChildEndLimit.count()), 0};
    ::setsockopt(m_channel, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    GhostscriptProcesses::add(m_entry, &m_child, &m_scratch);
    return true;
}

bool GhostscriptProcess::awaitGreeting(const GhostscriptSettings& settings, GhostscriptOutcome& outcome)
{
    const Clock::time_point deadline = Clock::now() + GreetingLimit;
    FrameType type = ErrorOutput;
    std::string payload;
    bool channelOpen = true;
    while (!m_reader.next(type, payload) && !m_reader.broken()) {
        pollfd watched[2] = {{m_child.pidfd(), POLLIN, 0}, {m_channel, POLLIN, 0}};
        const int ready = ::poll(watched, channelOpen ? 2 : 1, pollTimeout(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            outcome.error = QStringLiteral("Cannot wait for Ghostscript's process: %1").arg(qt_error_string(errno));
            return false;
        }
        if (ready == 0) {
            outcome.error = QStringLiteral("Ghostscript's process did not start: it did not say within %1 s which "
                                           "build of the program it belongs to")
                                .arg(GreetingLimit.count());
            return false;
        }
        if (channelOpen && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buffer[4096];
            const ssize_t count = ::recv(m_channel, buffer, sizeof buffer, MSG_DONTWAIT);
            if (count > 0)
                m_reader.feed(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || (errno != EAGAIN && errno != EINTR))
                channelOpen = false;
        } else if (watched[0].revents & POLLIN) {
            // Ended before it said a word.
            GhostscriptProcesses::forgetChild(m_entry);
            int status = 0;
            const bool seen = m_child.reap(&status);
            if (GhostscriptProcesses::isStopping())
                outcome.end = GhostscriptOutcome::End::Stopped;
            else if (seen && WIFSIGNALED(status))
                outcome.error =
                    QStringLiteral("Ghostscript's process did not start: it %1").arg(ChildProcess::describeEnd(status));
            else
                outcome.error = seen ? describeEnd(status) : QStringLiteral("Ghostscript's process did not start");
            return false;
        }
    }
    if (!m_reader.broken() && type == HelloFrame && payload == expectedBuildId(settings).toStdString() &&
        !m_reader.hasPending())
        return true;
    outcome.error = describeGreetingFailure(settings, type, payload);
    return false;
}

QString GhostscriptProcess::describeGreetingFailure(const GhostscriptSettings& settings, FrameType type,
                                                    const std::string& payload)
{
    if (m_reader.broken() || type != HelloFrame)
        return QStringLiteral("Ghostscript's process did not start: what it sent first was not its greeting");
    return QStringLiteral("Ghostscript's process belongs to another build of the program (%1, not %2); the "
                          "program's folder may have been replaced while it runs")
        .arg(QString::fromStdString(payload).left(64), QString::fromLatin1(expectedBuildId(settings)));
}

GhostscriptOutcome GhostscriptProcess::finish(const GhostscriptSettings& settings, const Result& result, bool stopped)
{
    ++m_runs;
    GhostscriptOutcome outcome;
    outcome.end = GhostscriptOutcome::End::Finished;
    outcome.newInstanceCode = result.newInstanceCode;
    outcome.initCode = result.initCode;
    outcome.exitCode = result.exitCode;
    outcome.writeFailed = result.writeFailed;
    outcome.imageLost = result.imageLost;
    outcome.pagesDrawn = result.pagesDrawn;
    // Only a process whose last run ended cleanly takes the next one: a file that Ghostscript reported an error in may
    // have left it in any state.
    const bool clean = result.newInstanceCode == 0 && result.initCode == 0 && result.exitCode == 0 &&
                       !result.writeFailed && !result.errorReported && !result.imageLost;
    if (!clean || stopped || m_runs >= settings.maxRunsPerProcess || result.residentBytes > settings.maxResidentBytes)
        end();
    return outcome;
}

GhostscriptOutcome GhostscriptProcess::classifyEnd(const RunWatch& watch, bool stopped, bool* processFault)
{
    GhostscriptProcesses::forgetChild(m_entry);
    int status = 0;
    const bool seen = watch.ended() && m_child.reap(&status);
    if (!watch.ended())
        m_child.abandon();
    const bool servedBefore = m_runs > 0;
    end();

    GhostscriptOutcome outcome;
    if (!watch.error().isEmpty()) {
        outcome.error = watch.error();
    } else if (watch.broken()) {
        outcome.error = QStringLiteral("Ghostscript's process sent something that is not an answer to a run, and was "
                                       "ended");
        *processFault = servedBefore;
    } else if (watch.timedOut() && !watch.started()) {
        // Stopped, or stuck before it read the request: the file has not even been looked at.
        outcome.error = QStringLiteral("Ghostscript's process did not take up the file within %1 s")
                            .arg(std::chrono::duration<double>(watch.startLimit()).count());
        *processFault = servedBefore;
    } else if (watch.timedOut()) {
        outcome.end = GhostscriptOutcome::End::TimedOut;
    } else if (stopped) {
        outcome.end = GhostscriptOutcome::End::Stopped;
    } else if (seen && WIFSIGNALED(status)) {
        outcome.end = GhostscriptOutcome::End::Signalled;
        outcome.signal = WTERMSIG(status);
        // A limit on the file's size or on CPU time ends this run again in any process.
        *processFault = servedBefore && outcome.signal != SIGXFSZ && outcome.signal != SIGXCPU;
    } else if (!seen) {
        outcome.error = QStringLiteral("The system did not tell how Ghostscript's process ended");
    } else {
        outcome.error = describeEnd(status);
        *processFault = servedBefore && !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    }
    return outcome;
}

void GhostscriptProcess::end()
{
    GhostscriptProcesses::forgetChild(m_entry);
    m_child.end();
    if (m_channel >= 0)
        ::close(m_channel);
    m_channel = -1;
    GhostscriptProcesses::remove(m_entry, m_scratch);
}

} // namespace platform
