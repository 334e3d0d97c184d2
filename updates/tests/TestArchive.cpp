/*
 * Builds tar archives for the update tests. writeArchive turns a list of TestEntry values into a
 * pax-restricted tar, with an optional xz or gzip filter, writing the entries in the order given.
 * releaseEntries produces the entry list of a minimal release for callers to pass to writeArchive:
 * a manifest, a helper script with each of its parent folders, and one script per program. That
 * list puts each folder before what it holds.
 */
#include "updates/tests/TestArchive.hpp"

#include "updates/InstallTree.hpp"

#include <QFile>
#include <archive.h>
#include <archive_entry.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vorelo::updates::testing {

void writeArchive(const QString &path, const std::vector<TestEntry> &entries, const std::string &compression)
{
    archive *a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    // Any compression string other than "xz" or "gzip" adds no filter, so "none" and unknown
    // strings both give a plain tar.
    if (compression == "xz")
        archive_write_add_filter_xz(a);
    else if (compression == "gzip")
        archive_write_add_filter_gzip(a);
    if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK)
        throw std::runtime_error("cannot write the test archive");
    for (const TestEntry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        // Only the permission bits come from mode; the file type is set by the switch below.
        archive_entry_set_perm(entry, mode_t(e.mode));
        switch (e.type) {
        case TestEntry::Type::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The header size must match the bytes written after it, so it is taken from data.
            archive_entry_set_size(entry, la_int64_t(e.data.size()));
            break;
        case TestEntry::Type::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case TestEntry::Type::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.data.c_str());
            break;
        case TestEntry::Type::hardLink:
            archive_entry_set_filetype(entry, AE_IFREG);
            // A hard link is a regular-file header that names the earlier path held in data; it
            // has no size set and gets no body.
            archive_entry_set_hardlink(entry, e.data.c_str());
            break;
        case TestEntry::Type::device:
            archive_entry_set_filetype(entry, AE_IFCHR);
            // Every character-device entry gets the same fixed device number.
            archive_entry_set_rdev(entry, makedev(1, 3));
            break;
        case TestEntry::Type::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        // The header goes out before any body; only non-empty regular files get data, so folders,
        // links and special entries are header-only.
        archive_write_header(a, entry);
        if (e.type == TestEntry::Type::file && !e.data.empty())
            archive_write_data(a, e.data.data(), e.data.size());
        archive_entry_free(entry);
    }
    // Closing flushes the compression filter and the tar trailer; the handle is freed only after
    // that.
    archive_write_close(a);
    archive_write_free(a);
}

std::vector<TestEntry> releaseEntries(const std::string &version, const std::vector<std::string> &programs)
{
    std::string list;
    for (const auto &p : programs)
        list += (list.empty() ? "\"" : ", \"") + p + "\"";
    const std::string helper = ReleaseManifest::helperPath().toStdString();
    std::vector<TestEntry> entries{
        {TestEntry::Type::folder, "./", {}, 0755},
        {TestEntry::Type::file, "./release.json",
         "{\"version\": \"" + version + "\", \"programs\": [" + list + "], \"helper\": \"" + helper + "\"}\n", 0644},
        {TestEntry::Type::folder, "./bin", {}, 0755},
    };
    // Its folders, then the helper: a script that says which release it belongs to.
    for (std::string::size_type slash = helper.find('/'); slash != std::string::npos; slash = helper.find('/', slash + 1))
        entries.push_back({TestEntry::Type::folder, "./" + helper.substr(0, slash), {}, 0755});
    // The helper file comes after the folder entries pushed for each slash in its path:
    // "x/y/fetch" first adds ./x and ./x/y.
    entries.push_back({TestEntry::Type::file, "./" + helper, "#!/bin/sh\necho helper " + version + "\n", 0755});
    for (const auto &p : programs)
        entries.push_back({TestEntry::Type::file, "./bin/" + p, "#!/bin/sh\necho " + version + "\n", 0755});
    return entries;
}

} // namespace vorelo::updates::testing
