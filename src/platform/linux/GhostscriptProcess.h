#pragma once

#include "platform/GhostscriptRun.h"
#include "platform/linux/ChildProcess.h"
#include "platform/linux/GhostscriptChannel.h"
#include "platform/linux/GhostscriptProcesses.h"
#include "platform/linux/ScratchFolder.h"

#include <chrono>
#include <string>

namespace platform {

// One run as it is sent to a process.
struct GhostscriptRequest
{
    const GhostscriptSettings& settings;
    // The request frame, whole.
    const std::string& frame;
    int input;
    int output;
    std::chrono::milliseconds timeLimit;
    const GhostscriptText& onText;
};

// One ZolvaneGhostscript process with its scratch folder, serving the runs of the thread that started it: it says
// which build it belongs to, then takes one request after another, says that it has taken each up, sends what
// Ghostscript prints and the result. The kernel ends the process when that thread ends, not only when the program
// does: the parent-death signal that the process asks for follows the thread that started it. So a process belongs to
// one thread, and goes with it (the pool's idle threads expire after 30 s).
class GhostscriptProcess
{
public:
    GhostscriptProcess() = default;
    GhostscriptProcess(const GhostscriptProcess&) = delete;
    GhostscriptProcess& operator=(const GhostscriptProcess&) = delete;
    ~GhostscriptProcess() { end(); }

    // One try of a run, in the waiting process or a fresh one. processFault is set when a process that had served
    // earlier runs ended, broke the channel's rules or did not take the request up: the run is worth another try in a
    // fresh process.
    GhostscriptOutcome run(const GhostscriptRequest& request, bool* processFault);

    // Ends the process, whatever it is doing, and removes its scratch folder.
    void end();

private:
    class RunWatch;

    // Sends the request to the waiting process, or to a fresh one when there is none, it has ended, its scratch folder
    // is no longer intact or it does not take the request (it ended while it waited).
    bool send(const GhostscriptRequest& request, GhostscriptOutcome& outcome);
    // Starts a fresh process and waits until it has said which build it belongs to.
    bool start(const GhostscriptSettings& settings, GhostscriptOutcome& outcome);
    bool spawn(const GhostscriptSettings& settings, GhostscriptOutcome& outcome);
    bool awaitGreeting(const GhostscriptSettings& settings, GhostscriptOutcome& outcome);
    QString describeGreetingFailure(const GhostscriptSettings& settings, GhostscriptChannel::FrameType type,
                                    const std::string& payload);
    // What a run that the process answered makes of it and of the process.
    GhostscriptOutcome finish(const GhostscriptSettings& settings, const GhostscriptChannel::Result& result,
                              bool stopped);
    // How a run that the process did not answer ended.
    GhostscriptOutcome classifyEnd(const RunWatch& watch, bool stopped, bool* processFault);

    ChildProcess m_child;
    int m_channel = -1;
    ScratchFolder m_scratch;
    GhostscriptChannel::FrameReader m_reader;
    GhostscriptProcesses::Entry m_entry;
    int m_runs = 0;
};

} // namespace platform
