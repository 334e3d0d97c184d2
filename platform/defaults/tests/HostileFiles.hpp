#pragma once
// What a broken disk, a sync tool or a hostile program can leave where a suite file should be, for
// every reader of suites to be tried against.
#include "kit/JsonFields.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace vorelo::testing {

struct HostileFile {
    enum class Outcome {
        loads,      // read as a suite holding "settings"
        damaged,    // not a suite: moved aside by the application, refused by the widget
        leftAlone,  // not read at all, and never written over
    };
    std::string name;
    // Puts the thing at path; false when this machine cannot make it (the case is skipped).
    std::function<bool(const std::filesystem::path &path)> make;
    Outcome outcome;
    // For what is left alone: part of the reason a save gives.
    std::string reason = {};
};

// A suite whose "settings" record nests `depth` arrays deep.
inline std::string nestedSuite(int depth)
{
    return "{\"settings\": {\"data.json\": " + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') + "}}\n";
}

inline std::vector<HostileFile> hostileFiles()
{
    namespace fs = std::filesystem;
    using Outcome = HostileFile::Outcome;
    const auto contents = [](std::string text) {
        return [text](const fs::path &path) {
            writeFile(path, text);
            return true;
        };
    };
    // A link to a device. As root the link leads to a copy of the device made beside the test's
    // files, so that a reader gone wrong can never move or replace the system's own.
    const auto linkToDevice = [](const char *device, unsigned minor) {
        return [device, minor](const fs::path &path) {
            fs::create_directories(path.parent_path());
            fs::path target = device;
            if (::geteuid() == 0) {
                target = path.parent_path().parent_path() / "devices" / fs::path(device).filename();
                fs::create_directories(target.parent_path());
                if (::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
                    return false;
            }
            fs::create_symlink(target, path);
            return true;
        };
    };
    const int limit = tamble::json::maxDepth;
    return {
        {"nesting at the limit", contents(nestedSuite(limit)), Outcome::loads},
        {"nesting one level deeper", contents(nestedSuite(limit + 1)), Outcome::damaged},
        {"nesting 1,000 deep", contents(nestedSuite(1000)), Outcome::damaged},
        {"nesting 100,000 deep", contents(nestedSuite(100000)), Outcome::damaged},
        {"10 KB of values nested 60 deep", [](const fs::path &path) {
             std::string many;
             for (int i = 0; i < 80; ++i)
                 many += (i ? "," : "") + std::string(60, '[') + std::string(60, ']');
             writeFile(path, "{\"settings\": {\"data.json\": [" + many + "]}}\n");
             return true;
         }, Outcome::loads},
        {"a FIFO", [](const fs::path &path) {
             fs::create_directories(path.parent_path());
             return ::mkfifo(path.c_str(), 0600) == 0;
         }, Outcome::leftAlone, "is not a regular file"},
        {"a device node", [](const fs::path &path) {
             fs::create_directories(path.parent_path());
             return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; // as /dev/zero
         }, Outcome::leftAlone, "is not a regular file"},
        {"a link to /dev/zero", linkToDevice("/dev/zero", 5), Outcome::leftAlone, "is not a regular file"},
        {"a link to /dev/null", linkToDevice("/dev/null", 3), Outcome::leftAlone, "is not a regular file"},
        {"a link to a 100 MB file", [](const fs::path &path) {
             const fs::path big = path.parent_path().parent_path() / "elsewhere/big.json";
             writeFile(big, "");
             fs::resize_file(big, 100 * 1024 * 1024);
             fs::create_directories(path.parent_path());
             fs::create_symlink(big, path);
             return true;
         }, Outcome::leftAlone, "is larger than"},
        {"a valid file above the bound", [](const fs::path &path) {
             const std::string filler(size_t(FileDefaults::maxFileBytes), 'x');
             writeFile(path, "{\"settings\": {\"data.json\": {}}, \"filler\": {\"string\": \"" + filler + "\"}}\n");
             return true;
         }, Outcome::leftAlone, "is larger than"},
        {"a folder", [](const fs::path &path) { return fs::create_directories(path); }, Outcome::leftAlone,
         "is not a regular file"},
        {"a link loop", [](const fs::path &path) {
             fs::create_directories(path.parent_path());
             fs::create_symlink(path.filename(), path);
             return true;
         }, Outcome::leftAlone, "cannot be read"},
        {"a link to a suite elsewhere", [](const fs::path &path) {
             const fs::path real = path.parent_path().parent_path() / "dotfiles/suite.json";
             writeFile(real, "{\"settings\": {\"data.json\": {\"interval\": 45}}}\n");
             fs::create_directories(path.parent_path());
             fs::create_symlink("../dotfiles/suite.json", path);
             return true;
         }, Outcome::loads},
    };
}

// What lies at path, to tell that nothing was written over it: its kind, its link target and,
// for a small regular file, its bytes.
inline std::string fingerprint(const std::filesystem::path &path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "missing";
    std::string print = std::to_string(st.st_mode & S_IFMT) + "/" + std::to_string(st.st_ino);
    if (S_ISLNK(st.st_mode)) {
        // The link, and what it leads to.
        print += " -> " + std::filesystem::read_symlink(path).string();
        if (::stat(path.c_str(), &st) != 0)
            return print + " (nothing)";
        print += " " + std::to_string(st.st_mode & S_IFMT) + "/" + std::to_string(st.st_ino);
    }
    if (S_ISREG(st.st_mode) && st.st_size < 1024 * 1024)
        print += " " + readFile(path);
    else
        print += " size " + std::to_string(st.st_size);
    return print;
}

} // namespace vorelo::testing
