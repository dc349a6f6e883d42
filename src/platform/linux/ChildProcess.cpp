/*
 * Starts child processes with posix_spawn and holds each through a pidfd, so that waiting and
 * killing reach only that child, and tells how children ended. start copies the given descriptors
 * above every target number, builds the spawn's file actions and signal attributes, spawns, then
 * opens the pidfd. If the pidfd cannot be opened, the child is killed and reaped at once. hasEnded
 * and waitForEnd poll the pidfd, reap takes the status and closes, and end combines kill, wait and
 * reap or abandon. Moves swap pid and pidfd, so a child held before an assignment is ended by the
 * other object's destructor.
 */
#include "platform/linux/ChildProcess.h"

#include "platform/GhostscriptRun.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
// glibc 2.36's header forgets to give its functions C linkage.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// The descriptors copied above every number that the child gets, so that each dup2 of the spawn makes a real copy
// (one without close-on-exec) and none overwrites another's source. Closes them when it goes.
class Copies
{
public:
    // F_DUPFD_CLOEXEC gives the lowest free number at or above `above`: with targets 3 and 4, the
    // copies land at 5 or higher. It stops at the first failure; the copies made so far are still
    // closed by the destructor.
    Copies(const std::vector<ChildProcess::Descriptor>& descriptors, int above)
    {
        for (const ChildProcess::Descriptor& descriptor : descriptors) {
            const int copy = ::fcntl(descriptor.given, F_DUPFD_CLOEXEC, above);
            if (copy < 0) {
                m_error = errno;
                return;
            }
            m_copies.push_back({copy, descriptor.at});
        }
    }
    ~Copies()
    {
        for (const ChildProcess::Descriptor& copy : m_copies)
            ::close(copy.given);
    }
    Copies(const Copies&) = delete;
    Copies& operator=(const Copies&) = delete;

    int error() const { return m_error; }
    const std::vector<ChildProcess::Descriptor>& copies() const { return m_copies; }

private:
    std::vector<ChildProcess::Descriptor> m_copies;
    int m_error = 0;
};

// The order counts: the standard streams are set first, then each copy is dup2'd onto its number,
// then everything above highest is closed, which covers every copy.
void setUpDescriptors(posix_spawn_file_actions_t* actions, const std::vector<ChildProcess::Descriptor>& copies,
                      int highest)
{
    posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Standard error shares standard output's open /dev/null.
    posix_spawn_file_actions_adddup2(actions, STDOUT_FILENO, STDERR_FILENO);
    for (const ChildProcess::Descriptor& copy : copies)
        posix_spawn_file_actions_adddup2(actions, copy.given, copy.at);
    posix_spawn_file_actions_addclosefrom_np(actions, highest + 1);
}

void setUpSignals(posix_spawnattr_t* attributes)
{
    sigset_t signalSet;
    sigemptyset(&signalSet);
    // An empty mask, so the child blocks nothing that the spawning thread blocks.
    posix_spawnattr_setsigmask(attributes, &signalSet);
    // Nothing the program ignores (SIGPIPE, a SIGHUP under nohup) stays ignored in the child.
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(attributes, &signalSet);
    // A group of its own: Ctrl+C in the terminal asks the program to end, which lets running work finish; it must not
    // reach the child directly.
    posix_spawnattr_setpgroup(attributes, 0);
    posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
}

// The pointers lead into the strings' own buffers, so they stay valid only while those strings
// live unchanged; the closing null ends the array as argv and envp require.
std::vector<char*> pointersTo(std::vector<QByteArray>& strings)
{
    std::vector<char*> pointers;
    for (QByteArray& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
{
    *this = std::move(other);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    std::swap(m_pid, other.m_pid);
    std::swap(m_pidfd, other.m_pidfd);
    return *this;
}

ChildProcess ChildProcess::start(const QString& name, const QByteArray& program,
                                 const std::vector<QByteArray>& arguments, const std::vector<QByteArray>& environment,
                                 const std::vector<Descriptor>& descriptors, QString* error)
{
    ChildProcess child;
    // highest starts at 2 so that copies never land on the standard streams: with one descriptor
    // given at 3, copies start at 4.
    int highest = STDERR_FILENO;
    for (const Descriptor& descriptor : descriptors)
        highest = std::max(highest, descriptor.at);
    const Copies copies(descriptors, highest + 1);
    if (copies.error() != 0) {
        *error = QStringLiteral("Cannot make a channel to %1: %2").arg(name, qt_error_string(copies.error()));
        return child;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    setUpDescriptors(&actions, copies.copies(), highest);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    setUpSignals(&attributes);
    // Copies, because data() needs non-const strings and the pointers must outlive the spawn call.
    std::vector<QByteArray> argumentCopies = arguments;
    std::vector<QByteArray> environmentCopies = environment;
    const std::vector<char*> argv = pointersTo(argumentCopies);
    const std::vector<char*> envp = pointersTo(environmentCopies);
    pid_t pid = -1;
    // posix_spawn returns its error number rather than setting errno.
    const int started = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        *error = QStringLiteral("Cannot start %1: %2").arg(QFile::decodeName(program), qt_error_string(started));
        return child;
    }

    child.m_pid = pid;
    // An unreaped child keeps its id, so the pidfd opened here is surely this child's.
    child.m_pidfd = ::pidfd_open(pid, 0);
    if (child.m_pidfd < 0) {
        *error = QStringLiteral("Cannot watch %1's process: %2").arg(name, qt_error_string(errno));
        ::kill(pid, SIGKILL); // not reaped yet, so the id is still the child's
        int status = 0;
        // reap closes the object, so the caller gets an invalid child along with the error.
        child.reap(&status);
    }
    return child;
}

bool ChildProcess::hasEnded() const
{
    // A zero timeout only checks; the pidfd becomes readable once the process has ended, and a
    // poll error counts as not ended.
    pollfd ended = {m_pidfd, POLLIN, 0};
    return ::poll(&ended, 1, 0) > 0;
}

void ChildProcess::kill() const
{
    ::pidfd_send_signal(m_pidfd, SIGKILL, nullptr, 0);
}

bool ChildProcess::waitForEnd(std::chrono::milliseconds limit) const
{
    pollfd ended = {m_pidfd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&ended, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool ChildProcess::reap(int* status)
{
    pid_t waited;
    do {
        // Blocks until the child is gone, retrying after signals; the object is closed whether or
        // not a status came.
        waited = ::waitpid(m_pid, status, 0);
    } while (waited < 0 && errno == EINTR);
    close();
    return waited > 0;
}

void ChildProcess::end()
{
    if (!isValid())
        return;
    kill();
    int status = 0;
    // abandon closes the pidfd without reaping, so the thread goes on instead of waiting without
    // end.
    if (waitForEnd(KilledChildEndLimit))
        reap(&status);
    else
        abandon();
}

QString ChildProcess::describeEnd(int status)
{
    // A signal comes first; status 127 is singled out only for a normal exit.
    if (WIFSIGNALED(status))
        return QStringLiteral("ended by %1").arg(describeSignal(WTERMSIG(status)));
    // What the dynamic loader ends with when a library is missing.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return QStringLiteral("could not be started: its program or its libraries could not be loaded (status 127)");
    // -1 when the status shows neither an exit nor a signal.
    return QStringLiteral("ended with status %1").arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

void ChildProcess::close()
{
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pid = -1;
    m_pidfd = -1;
}

void watchChildrenEnding()
{
    struct sigaction current = {};
    // Only an ignored SIGCHLD is reset; a handler that is installed is left as it is.
    if (sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(SIGCHLD, &standard, nullptr);
    }
}

QString describeSignal(int signal)
{
    // The abbreviation lacks the "SIG" prefix ("SEGV"); a number that it does not know gives null
    // and "signal 99".
    const char* abbreviation = sigabbrev_np(signal);
    const char* description = sigdescr_np(signal);
    if (!abbreviation)
        return QStringLiteral("signal %1").arg(signal);
    return QStringLiteral("SIG%1 (%2)")
        .arg(QLatin1String(abbreviation), description ? QLatin1String(description) : QLatin1String("?"));
}

} // namespace platform
