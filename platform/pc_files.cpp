// DOS file services on a Linux file system: names are found whatever their
// case, directory searches give name order, files that hold the player's data
// are replaced only once their new contents are complete, and a device error
// is put to the critical-error handler, whose retry repeats the operation at
// the same file position.
#include "platform/pc.h"
#include "platform/pc_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsRegularFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Splits "dir/name" into the folder to search ("." when none) and the name.
void SplitPath(const std::string &path, std::string &dir, std::string &base)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir = ".";
        base = path;
    } else {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
}

// The path of an existing file whose name matches `path` without regard to
// case, or an empty string. An exact match is preferred.
std::string FindCaseless(const std::string &path)
{
    if (IsRegularFile(path))
        return path;
    std::string dir, base;
    SplitPath(path, dir, base);
    if (base.empty())
        return {};
    DIR *d = opendir(dir.c_str());
    if (!d)
        return {};
    std::vector<std::string> matches;
    while (dirent *e = readdir(d)) {
        if (strcasecmp(e->d_name, base.c_str()) == 0)
            matches.push_back(e->d_name);
    }
    closedir(d);
    std::sort(matches.begin(), matches.end());
    for (const std::string &m : matches) {
        std::string full = dir == "." ? m : dir == "/" ? "/" + m : dir + "/" + m;
        if (IsRegularFile(full))
            return full;
    }
    return {};
}

// The open files with the names they were opened by, for the critical-error
// handler's message and the planned failures.
struct OpenFile {
    FILE *file;
    std::string name;
};
std::vector<OpenFile> openFiles;

const char *NameOf(FILE *file)
{
    for (const OpenFile &f : openFiles)
        if (f.file == file)
            return f.name.c_str();
    return "";
}

// After a read that failed having got `got` bytes: back to where it started,
// so that a retry reads the same bytes. A failed read leaves the file's
// position just past the bytes it got.
void Rewind(FILE *file, size_t got)
{
    std::clearerr(file);
    long now = std::ftell(file);
    if (now >= 0)
        std::fseek(file, now - static_cast<long>(got), SEEK_SET);
}

}  // namespace

FILE *PC_OpenFile(const char *name, const char *mode)
{
    if (!name || !*name)
        return nullptr;
    for (;;) {
        std::string found = FindCaseless(name);
        bool reading = mode[0] == 'r';
        if (reading && found.empty())
            return nullptr;
        std::string path = found.empty() ? name : found;
        int error = 0;
        if (!PCL_PlannedFault(PC_FILE_OPEN, name, &error, !reading || std::strchr(mode, '+'))) {
            if (FILE *f = std::fopen(path.c_str(), mode)) {
                openFiles.push_back(OpenFile{f, name});
                return f;
            }
            error = errno;
        }
        switch (PCL_FileError(PC_FILE_OPEN, name, error)) {
        case PCL_Outcome::Retry:
            continue;
        case PCL_Outcome::Abort:
            PC_Exit(1);
        case PCL_Outcome::Fail:
            errno = error;
            return nullptr;
        }
    }
}

size_t PC_ReadFile(FILE *file, void *buffer, size_t size)
{
    for (;;) {
        int error = 0;
        size_t got = 0;
        if (!PCL_PlannedFault(PC_FILE_READ, NameOf(file), &error)) {
            errno = 0;
            got = std::fread(buffer, 1, size, file);
            if (got == size || !std::ferror(file))
                return got;
            error = errno;
        }
        switch (PCL_FileError(PC_FILE_READ, NameOf(file), error)) {
        case PCL_Outcome::Retry:
            Rewind(file, got);
            continue;
        case PCL_Outcome::Abort:
            PC_Exit(1);
        case PCL_Outcome::Fail:
            errno = error;
            return got;
        }
    }
}

int PC_ReadByte(FILE *file)
{
    unsigned char c;
    return PC_ReadFile(file, &c, 1) == 1 ? c : EOF;
}

void PC_CloseFile(FILE *file)
{
    if (!file)
        return;
    for (size_t i = 0; i < openFiles.size(); i++) {
        if (openFiles[i].file == file) {
            openFiles.erase(openFiles.begin() + static_cast<long>(i));
            break;
        }
    }
    std::fclose(file);
}

FILE *PC_OpenDataFile(const char *name, const char *mode)
{
    if (FILE *f = PC_OpenFile(name, mode))
        return f;
    if (std::strchr(name, '/'))
        return nullptr;
    // The data folder named in the environment, then the one installed beside
    // the program (bin/../share/mindwick), then the configured one.
    std::vector<std::string> folders;
    if (const char *env = std::getenv("MW_DATADIR"); env && *env)
        folders.push_back(env);
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string bin(exe);
        bin = bin.substr(0, bin.rfind('/'));
        folders.push_back(bin.substr(0, bin.rfind('/')) + "/share/mindwick");
    }
#ifdef MW_DATADIR
    folders.push_back(MW_DATADIR);
#endif
    for (const std::string &dir : folders) {
        std::string path = dir + "/" + name;
        if (FILE *f = PC_OpenFile(path.c_str(), mode))
            return f;
    }
    return nullptr;
}

bool PC_FindFirst(const char *pattern, char *found, size_t foundSize)
{
    // Only the form "*.EXT" is used: any normal file with that extension.
    // Names starting with a dot are hidden files and are not normal files.
    const char *ext = std::strrchr(pattern, '.');
    if (!ext || foundSize == 0)
        return false;
    size_t extLen = std::strlen(ext);
    DIR *d = opendir(".");
    if (!d)
        return false;
    std::vector<std::string> names;
    while (dirent *e = readdir(d)) {
        size_t len = std::strlen(e->d_name);
        if (e->d_name[0] == '.' || len < extLen)
            continue;
        if (strcasecmp(e->d_name + len - extLen, ext) == 0 && IsRegularFile(e->d_name))
            names.push_back(e->d_name);
    }
    closedir(d);
    if (names.empty())
        return false;
    std::sort(names.begin(), names.end());
    std::snprintf(found, foundSize, "%s", names.front().c_str());
    return true;
}

bool PC_WriteFileAtomic(const char *name, const void *data, size_t size)
{
    std::string target = FindCaseless(name);
    if (target.empty())
        target = name;
    // A temporary name of this process's own, created exclusively, so that
    // two programs saving the same file never write into one another's; a
    // name some other file already holds is passed over for the next one.
    static unsigned serial = 0;
    std::string temp;
    int fd = -1;
    int clashes = 0;
    for (;;) {
        temp = target + "." + std::to_string(getpid()) + "." + std::to_string(serial++) + ".new~";
        int error = 0;
        if (!PCL_PlannedFault(PC_FILE_OPEN, name, &error, true)) {
            fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0)
                break;
            error = errno;
            if (error == EEXIST && ++clashes < 100)
                continue;
        }
        PCL_Outcome outcome = PCL_FileError(PC_FILE_OPEN, name, error);
        if (outcome == PCL_Outcome::Retry)
            continue;
        if (outcome == PCL_Outcome::Abort)
            PC_Exit(1);  // nothing was made
        return false;
    }

    // Each step either goes on or ends the writing; an aborted or failed
    // write leaves no temporary file and the old file as it was.
    auto failed = [&](int error, bool *retry) {
        PCL_Outcome outcome = PCL_FileError(PC_FILE_WRITE, name, error);
        *retry = outcome == PCL_Outcome::Retry;
        if (*retry)
            return false;
        close(fd);
        unlink(temp.c_str());
        if (outcome == PCL_Outcome::Abort)
            PC_Exit(1);
        return true;
    };
    const char *p = static_cast<const char *>(data);
    size_t left = size;
    bool retry;
    while (left > 0) {
        int error = 0;
        if (!PCL_PlannedFault(PC_FILE_WRITE, name, &error)) {
            ssize_t n = write(fd, p, left);
            if (n > 0) {
                p += n;
                left -= static_cast<size_t>(n);
                continue;
            }
            error = n == 0 ? ENOSPC : errno;
        }
        if (failed(error, &retry))
            return false;
    }
    while (fsync(fd) != 0) {
        if (failed(errno, &retry))
            return false;
    }
    if (close(fd) != 0) {
        unlink(temp.c_str());
        return false;
    }
    while (rename(temp.c_str(), target.c_str()) != 0) {
        int error = errno;
        PCL_Outcome outcome = PCL_FileError(PC_FILE_WRITE, name, error);
        if (outcome == PCL_Outcome::Retry)
            continue;
        unlink(temp.c_str());
        if (outcome == PCL_Outcome::Abort)
            PC_Exit(1);
        return false;
    }
    // A web page keeps its files only once told of them.
    const PC_Backend *backend = PC_CurrentBackend();
    if (backend && backend->fileSaved)
        backend->fileSaved(target.c_str());
    return true;
}

std::string PC_ReadAndClose(FILE *file)
{
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = PC_ReadFile(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    PC_CloseFile(file);
    return bytes;
}
