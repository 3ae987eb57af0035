// A scratch folder for the fuzz targets that read their input from a file:
// made once under the system's temporary folder and removed when the fuzzer
// ends, so that no run leaves one behind.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline std::string FuzzFolder(const std::string &prefix)
{
    static std::string made;
    std::string path = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(path.data()))
        std::abort();
    made = path;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return path;
}
