// A fresh folder under /tmp for one test, removed with everything in it when it goes out of
// scope.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

class TempFolder {
public:
    // Makes /tmp/<prefix>-XXXXXX. A folder that cannot be made throws: the test fails before it
    // writes anything, where an empty path would have it write under the root.
    explicit TempFolder(const std::string& prefix) : path(Make(prefix)) {}
    ~TempFolder() { RemoveTree(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The names in this folder, or in its subfolder `sub`, sorted.
    std::vector<std::string> Names(const std::string& sub = "") const {
        std::vector<std::string> names;
        if (DIR* folder = opendir((sub.empty() ? path : path + "/" + sub).c_str())) {
            while (const dirent* entry = readdir(folder))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.emplace_back(entry->d_name);
            closedir(folder);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes `bytes` to `name` in this folder and gives it `mode`; returns its path.
    std::string MakeFile(const std::string& name, const std::string& bytes,
                         mode_t mode = 0644) const {
        const std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << bytes;
        chmod(file.c_str(), mode);
        return file;
    }

    const std::string path;

private:
    static std::string Make(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("could not make " + pattern + ": " + std::strerror(errno));
        return pattern;
    }

    // A test may have taken write permission from a folder: it gets it back first, or what is
    // in it could not be removed. Links are removed, never followed.
    static void RemoveTree(const std::string& folderPath) {
        chmod(folderPath.c_str(), 0700);
        if (DIR* folder = opendir(folderPath.c_str())) {
            while (const dirent* entry = readdir(folder)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                const std::string child = folderPath + "/" + name;
                struct stat st {};
                if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                    RemoveTree(child);
                else
                    unlink(child.c_str());
            }
            closedir(folder);
        }
        rmdir(folderPath.c_str());
    }
};
