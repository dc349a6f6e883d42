#pragma once

#include <QString>

#include <utility>

namespace platform {

// A file that the program holds open, closed with the object. Whatever becomes of the name it was opened by, it stays
// the same file: what the program checks of it is what others are handed.
class OpenFile
{
public:
    OpenFile() = default;
    explicit OpenFile(int descriptor) : m_descriptor(descriptor) {}
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    ~OpenFile();

    bool isOpen() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }
    // Gives the descriptor up to whoever closes it from now on.
    int release() { return std::exchange(m_descriptor, -1); }

private:
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int m_descriptor = -1;
};

// Opens the file at path for reading when it is, after any links, a regular file: a FIFO put in its place keeps no one
// waiting, and a device feeds no one without end. On failure *error says why and *missing whether nothing bears the
// path.
OpenFile openRegularFile(const QString& path, QString* error, bool* missing);

// Opens the folder at path, after any links, so that files can be made, looked up and named in it through the
// descriptor: they stay in that very folder whatever becomes of its name meanwhile. *error says why it failed.
OpenFile openFolder(const QString& path, QString* error);

// Whether path, after any links, still leads to the folder open at folder.
bool leadsTo(const QString& path, int folder);

// Where the folder open at folder is now, as the system tells it; empty when it does not know (the folder removed).
QString currentPath(int folder);

// Creates a new, empty file called name in the folder open at folder, readable and writable by the user alone until
// giveNewFileMode, and opens it for reading and writing. Never opens what bears the name already, a link included:
// then *taken is true. *error says why it failed.
OpenFile createNewFileIn(int folder, const QString& name, QString* error, bool* taken);

// Gives the file open at file the permissions that any new file of the user's gets (0666 less the umask's bits).
bool giveNewFileMode(int file, QString* error);

enum class Entry
{
    None,
    // A folder itself, not a link to one.
    Folder,
    // Anything else: a file, a link (dangling or not), a device.
    Other,
};
// What bears name in the folder open at folder; links are not followed.
Entry entryIn(int folder, const QString& name);

// Removes the file called name from the folder open at folder.
void removeFileIn(int folder, const QString& name);

// Writes what the system still holds in memory of the file open at file to its disk. Returns false, with the system's
// reason in *error when given, when the disk reports a failure.
bool flushToDisk(int file, QString* error = nullptr);

enum class MoveResult
{
    Moved,
    // Something (a file, a folder, a link) already bears the new name; nothing was changed.
    NameTaken,
    Failed,
};

// Gives the file called from in the folder open at folder the name to in the same folder, in one step that never
// replaces whatever bears to already: no moment exists at which to names an incomplete file. The new name is flushed
// to disk with its folder. On NameTaken and Failed the file keeps its name; *error tells why on Failed.
MoveResult moveWithoutReplacing(int folder, const QString& from, const QString& to, QString* error = nullptr);

} // namespace platform
