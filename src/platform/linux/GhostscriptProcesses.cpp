#include "platform/linux/GhostscriptProcesses.h"

#include "platform/linux/ChildProcess.h"
#include "platform/linux/ScratchFolder.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {
namespace GhostscriptProcesses {

namespace {

// Guards the list, every entry on it, and what entries point to.
std::mutex g_mutex;
std::vector<Entry*> g_entries;
// Set by stopAll: a run that starts afterwards (its task was past the queue but had not reached Ghostscript yet) is
// stopped as well.
bool g_stopping = false;

// At the program's end the kernel ends the processes; their scratch folders go here.
struct ScratchFoldersAtExit
{
    ~ScratchFoldersAtExit()
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        g_stopping = true;
        for (const Entry* entry : g_entries) {
            if (entry->child) {
                entry->child->kill();
                entry->child->waitForEnd(std::chrono::seconds(1));
            }
            entry->scratch->removeFromDisk();
        }
    }
} g_scratchFoldersAtExit;

} // namespace

void add(Entry& entry, const ChildProcess* child, const ScratchFolder* scratch)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    entry.child = child;
    entry.scratch = scratch;
    entry.listed = true;
    g_entries.push_back(&entry);
    if (g_stopping)
        child->kill();
}

void forgetChild(Entry& entry)
{
    if (!entry.listed)
        return;
    const std::lock_guard<std::mutex> lock(g_mutex);
    entry.child = nullptr;
}

void remove(Entry& entry, ScratchFolder& scratch)
{
    if (!entry.listed) {
        scratch.close();
        return;
    }
    const std::lock_guard<std::mutex> lock(g_mutex);
    scratch.close();
    g_entries.erase(std::remove(g_entries.begin(), g_entries.end(), &entry), g_entries.end());
    entry = Entry();
}

void enterRun(Entry& entry)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    entry.running = true;
    entry.stopped = g_stopping;
    if (g_stopping && entry.child)
        entry.child->kill();
}

bool leaveRun(Entry& entry)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    entry.running = false;
    return entry.stopped;
}

bool isStopping()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_stopping;
}

int stopAll()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_stopping = true;
    int running = 0;
    for (Entry* entry : g_entries) {
        if (entry->running) {
            entry->stopped = true;
            ++running;
        }
        if (entry->child)
            entry->child->kill();
    }
    return running;
}

} // namespace GhostscriptProcesses
} // namespace platform
