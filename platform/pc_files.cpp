// DOS file services on a Linux file system: names are found whatever their
// case, directory searches give name order, and files that hold the player's
// data are replaced only once their new contents are complete.
#include "platform/pc.h"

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

}  // namespace

FILE *PC_OpenFile(const char *name, const char *mode)
{
    if (!name || !*name)
        return nullptr;
    std::string found = FindCaseless(name);
    bool reading = mode[0] == 'r';
    if (reading)
        return found.empty() ? nullptr : std::fopen(found.c_str(), mode);
    return std::fopen(found.empty() ? name : found.c_str(), mode);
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
    std::string temp = target + ".new~";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const char *p = static_cast<const char *>(data);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0)
        ok = false;
    if (close(fd) != 0)
        ok = false;
    if (ok && rename(temp.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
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
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}
