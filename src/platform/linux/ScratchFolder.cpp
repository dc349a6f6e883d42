#include "ScratchFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace {

std::string systemError(int error)
{
    return std::strerror(error);
}

// Why a temporary folder with this status would let others swap the scratch folder; empty when it would not.
std::string unsafeReason(const struct stat& folder)
{
    if (!S_ISDIR(folder.st_mode))
        return "it is not a folder";
    // As ssh and tmux refuse theirs: whoever may rename what is in it could swap the scratch folder for another.
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) && !(folder.st_mode & S_ISVTX))
        return "others may write to it and it has no sticky bit, so another user could put a folder of theirs in "
               "place of Ghostscript's";
    if (folder.st_uid != 0 && folder.st_uid != ::geteuid())
        return "it belongs to another user";
    return std::string();
}

std::string randomName()
{
    static thread_local std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::gettid()));
    static const char Characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = "zolvane-gs-";
    for (int c = 0; c < 6; ++c)
        name += Characters[std::uniform_int_distribution<int>(0, sizeof Characters - 2)(random)];
    return name;
}

} // namespace

ScratchFolder::ScratchFolder(int temporary, int folder, const char* name) : m_temporary(temporary), m_folder(folder)
{
    std::strncpy(m_name, name, sizeof m_name - 1);
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
{
    *this = std::move(other);
}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept
{
    std::swap(m_temporary, other.m_temporary);
    std::swap(m_folder, other.m_folder);
    std::swap(m_name, other.m_name);
    std::swap(m_owned, other.m_owned);
    return *this;
}

ScratchFolder::~ScratchFolder()
{
    if (m_owned)
        close();
}

ScratchFolder ScratchFolder::make(const char* temporaryPath, std::string* error)
{
    ScratchFolder made;
    made.m_owned = true;
    const auto fail = [&](const std::string& why) {
        *error = why;
        made.close();
        return ScratchFolder();
    };
    made.m_temporary = ::open(temporaryPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (made.m_temporary < 0)
        return fail(systemError(errno));
    struct stat status = {};
    if (::fstat(made.m_temporary, &status) != 0)
        return fail(systemError(errno));
    const std::string unsafe = unsafeReason(status);
    if (!unsafe.empty())
        return fail(unsafe);

    constexpr int Tries = 100;
    std::string name;
    for (int i = 0; i < Tries && name.empty(); ++i) {
        name = randomName();
        if (::mkdirat(made.m_temporary, name.c_str(), 0700) == 0)
            break;
        if (errno != EEXIST)
            return fail(systemError(errno));
        name.clear();
    }
    if (name.empty())
        return fail("no free name");
    std::strncpy(made.m_name, name.c_str(), sizeof made.m_name - 1);
    made.m_folder = ::openat(made.m_temporary, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (made.m_folder < 0) {
        // Made but not opened (no descriptor left): it is still empty, and no one else would remove it.
        const int code = errno;
        ::unlinkat(made.m_temporary, name.c_str(), AT_REMOVEDIR);
        return fail(systemError(code));
    }
    // A umask that takes the owner's rights away would leave Ghostscript no room.
    if (::fchmod(made.m_folder, 0700) != 0 || !made.isIntact())
        return fail("it did not become the program's own");
    return made;
}

bool ScratchFolder::isIntact() const
{
    struct stat opened = {};
    struct stat named = {};
    return m_folder >= 0 && ::fstat(m_folder, &opened) == 0 && S_ISDIR(opened.st_mode) && opened.st_nlink > 0 &&
           opened.st_uid == ::geteuid() && (opened.st_mode & 07777) == 0700 &&
           ::fstatat(m_temporary, m_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

void ScratchFolder::empty() const
{
    if (m_folder < 0)
        return;
    alignas(8) char entries[4096];
    // Read again from the start after every pass that removed something: removing shifts what the next read sees. The
    // process and the program share the folder's read position, so every pass starts by setting it.
    for (;;) {
        ::lseek(m_folder, 0, SEEK_SET);
        const long size = ::syscall(SYS_getdents64, m_folder, entries, sizeof entries);
        if (size <= 0)
            return;
        bool removed = false;
        for (long at = 0; at < size;) {
            // struct linux_dirent64: inode, offset, record length, type, name.
            unsigned short length = 0;
            std::memcpy(&length, entries + at + 16, sizeof length);
            const char* name = entries + at + 19;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                removed |= ::unlinkat(m_folder, name, 0) == 0 || ::unlinkat(m_folder, name, AT_REMOVEDIR) == 0;
            at += length;
        }
        if (!removed)
            return;
    }
}

void ScratchFolder::removeFromDisk() const
{
    empty();
    struct stat opened = {};
    struct stat named = {};
    if (m_temporary < 0 || m_folder < 0 || ::fstat(m_folder, &opened) != 0 ||
        ::fstatat(m_temporary, m_name, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        ::unlinkat(m_temporary, m_name, AT_REMOVEDIR);
}

void ScratchFolder::close()
{
    removeFromDisk();
    for (int* fd : {&m_folder, &m_temporary}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_name[0] = '\0';
}
