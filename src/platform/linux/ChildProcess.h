#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <vector>

namespace platform {

// One child process, from its start to its reaping. Signals go through its pidfd, which stays the child's own until
// it is closed, so that none can reach another process that was given the same id meanwhile.
class ChildProcess
{
public:
    // A descriptor of the program's that the child gets at a number of its own.
    struct Descriptor
    {
        int given;
        int at;
    };

    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Ends the child, whatever it is doing.
    ~ChildProcess() { end(); }

    // Starts program with arguments (the first is its name) and environment ("NAME=value"), in a process group of its
    // own, with every signal at its default and none blocked, its standard streams on /dev/null, and of the program's
    // descriptors exactly those given. On failure returns an object that is not valid, with the reason in *error,
    // where name says what was to run ("Ghostscript").
    static ChildProcess start(const QString& name, const QByteArray& program, const std::vector<QByteArray>& arguments,
                              const std::vector<QByteArray>& environment, const std::vector<Descriptor>& descriptors,
                              QString* error);

    bool isValid() const { return m_pid > 0; }
    int pidfd() const { return m_pidfd; }

    bool hasEnded() const;
    void kill() const;
    // Whether the child has ended within limit.
    bool waitForEnd(std::chrono::milliseconds limit) const;
    // Takes the status of a child that has ended; false when the system would not tell it. The child is gone
    // afterwards.
    bool reap(int* status);
    // Leaves a child that does not end to the system.
    void abandon() { close(); }
    // Kills the child and reaps it, or leaves it to the system when it does not go within KilledChildEndLimit.
    void end();

    // How long a killed child may take to go. Only one stuck in the kernel (on a hung network folder) takes longer; it
    // is then left to the system rather than keeping its thread, and with it the program's end, waiting for good.
    static constexpr std::chrono::seconds KilledChildEndLimit{10};

    // How a child ended, by its status: "ended by SIGSEGV (Segmentation fault)", "ended with status 3", or, for the
    // dynamic loader's status, that its program or libraries could not be loaded.
    static QString describeEnd(int status);

private:
    void close();

    pid_t m_pid = -1;
    int m_pidfd = -1;
};

// A process that runs with SIGCHLD ignored has its children reaped by the kernel, and their ends could not be told
// apart. Sets it back to its default when it is ignored; called before children are started, on one thread.
void watchChildrenEnding();

} // namespace platform
