#pragma once

class ScratchFolder;

namespace platform {

class ChildProcess;

// Every Ghostscript process that lives, with the child and the scratch folder of each, for stopGhostscriptRuns and for
// the program's end: the pool's idle threads, and with them their processes, are still there when the program ends,
// and their scratch folders must not outlive it. An owner changes what its entry points to, and closes the scratch
// folder's descriptors, only through these functions, under one lock, so that no one uses a descriptor after it was
// closed, when its number may name another file.
namespace GhostscriptProcesses {

struct Entry
{
    const ChildProcess* child = nullptr;
    const ScratchFolder* scratch = nullptr;
    bool listed = false;
    bool running = false;
    bool stopped = false;
};

// Lists a process that has just started. A stop that came while it started kills it: it is not to run anything.
void add(Entry& entry, const ChildProcess* child, const ScratchFolder* scratch);
// Takes the child off the list before it is reaped or left: its pidfd is closed then, and its number may soon belong
// to another thread's child, which a stop must not kill in its place.
void forgetChild(Entry& entry);
// Takes the process off the list, closing its scratch folder meanwhile: until the folder is gone, a program that ends
// removes it itself.
void remove(Entry& entry, ScratchFolder& scratch);

// Marks the process as running a run, or kills it at once when runs are being stopped.
void enterRun(Entry& entry);
// Marks the run as over; returns whether stopGhostscriptRuns ended it. Called before the child is reaped.
bool leaveRun(Entry& entry);

// Whether stopGhostscriptRuns was called: no run starts any more.
bool isStopping();
// Kills every listed process; returns how many were running.
int stopAll();

} // namespace GhostscriptProcesses

} // namespace platform
