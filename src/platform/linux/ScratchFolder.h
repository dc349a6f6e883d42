#pragma once

#include <cstddef>
#include <string>

// The scratch folder of one Ghostscript process: made in the temporary folder, and from then on reached only through
// descriptors, the folder itself and the temporary folder that holds it, so that no one who can write to the temporary
// folder can put another folder, or a link to one, in its place. The program makes it and hands both descriptors to
// the process; ZolvaneGhostscript adopts them, and removes the folder when the program is gone. Plain C++ and system
// calls only: the process links nothing of Qt, and removes the folder from a signal handler.
class ScratchFolder
{
public:
    ScratchFolder() = default;
    // The longest name that a scratch folder may have, and one byte more.
    static constexpr std::size_t MaxNameLength = 64;

    // The folder open at folder, called name in the temporary folder open at temporary; the object takes neither
    // descriptor. name must be shorter than MaxNameLength.
    ScratchFolder(int temporary, int folder, const char* name);
    ScratchFolder(ScratchFolder&& other) noexcept;
    ScratchFolder& operator=(ScratchFolder&& other) noexcept;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Removes the folder, when this object made it, and closes it.
    ~ScratchFolder();

    // Makes a folder of the user's alone, "zolvane-gs-" and six letters or digits, in the temporary folder at
    // temporaryPath, and opens both. On failure returns an empty object, with what went wrong in *error.
    static ScratchFolder make(const char* temporaryPath, std::string* error);

    bool isOpen() const { return m_folder >= 0; }
    int temporaryFolder() const { return m_temporary; }
    int folder() const { return m_folder; }
    const char* name() const { return m_name; }

    // Whether it is still the folder that was made, where it was made, and still the user's alone: a cleaner of old
    // temporary files may have removed it, another user replaced it, or someone opened it up.
    bool isIntact() const;

    // Removes what the folder holds: files, links, and folders that are empty.
    void empty() const;

    // Empties the folder, then removes it from the temporary folder, provided that its name there still names this
    // very folder. Closes nothing, so that it may be called from a signal handler, or at the program's end by
    // whoever else knows the folder.
    void removeFromDisk() const;

    // Removes the folder from the disk and closes both descriptors.
    void close();

private:
    int m_temporary = -1;
    int m_folder = -1;
    char m_name[MaxNameLength] = {};
    // Whether closing it is this object's to do: the program's, not the process's, which merely adopts the folder.
    bool m_owned = false;
};
