#pragma once
#include <QString>
#include <string>
#include <vector>

namespace vorelo::updates::testing {

// One entry of a tar archive made for a test, hostile ones included.
struct TestEntry {
    enum class Type { file, folder, link, hardLink, device, fifo };
    Type type = Type::file;
    std::string path;
    std::string data; // a file's contents, a link's target
    int mode = 0644;
};

// Writes the entries as a tar archive, compressed with "xz", "gzip" or "none".
void writeArchive(const QString &path, const std::vector<TestEntry> &entries, const std::string &compression = "gzip");

// A release's entries: release.json, its fetch helper and, for each program, bin/<program>: a script
// that prints the version and ends with 0 (so it passes the install's start check and shows which
// release runs).
std::vector<TestEntry> releaseEntries(const std::string &version, const std::vector<std::string> &programs = {"vorelo"});

} // namespace vorelo::updates::testing
