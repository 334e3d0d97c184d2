/*
 * Manages a versioned install tree under a prefix. Releases live in prefix/lib/vorelo/<version>,
 * the link "current" selects one, "previous" keeps the one before it, and the names in prefix/bin
 * are links into current/bin. locate reads the layout from the running program's path.
 * ReleaseManifest::read checks an unpacked release. makeStagingFolder gives a folder to unpack
 * into, and install moves that folder into place, runs the new program as a probe, and only then
 * switches the links. A plain install, with real programs in bin, is first adopted as a version
 * folder. Each change is a rename followed by an fsync of the folder, and finishStart later
 * removes everything in the versions folder except "current" and the release that is running.
 */
#include "updates/InstallTree.hpp"

#include "fetch/FetchHelperPath.hpp"
#include "updates/Version.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment, handed to posix_spawn so the probe runs with the same variables.
extern char **environ;

namespace vorelo::updates {

namespace {

constexpr const char *currentLink = "current";
constexpr const char *previousLink = "previous";
// Manifests are read only up to 64 KiB.
constexpr qint64 maxManifestBytes = 64 * 1024;

// Converts to the local file-name encoding that POSIX calls take.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// lstat does not follow links, so a link to a file does not count as a regular file here.
bool isRegularFile(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists(const QString &path)
{
    // A dangling link counts as existing, because only the name itself is examined.
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

// Gives nullopt when the path is missing or is not a link, so a plain folder named "current" reads
// like no link.
std::optional<QString> readLink(const QString &path)
{
    char target[4096];
    const ssize_t n = ::readlink(native(path).constData(), target, sizeof target - 1);
    if (n < 0)
        return std::nullopt;
    return QFile::decodeName(QByteArray(target, n));
}

// An fsync on the folder makes renames and new names in it durable, not just file contents.
bool syncFolder(const QString &folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void removeTree(const QString &path)
{
    // Errors are ignored, and removing a missing path is not one.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(native(path).toStdString()), ignored);
}

// Points folder/name at target in one rename, so a reader finds the old link or the new one.
std::optional<QString> replaceLink(const QString &folder, const QString &name, const QString &target)
{
    // For example, folder/.current.new-1234. Any leftover of that name is removed first, because
    // symlink fails on an existing name.
    const QString temporary = folder + QStringLiteral("/.") + name + QStringLiteral(".new-") + QString::number(::getpid());
    ::unlink(native(temporary).constData());
    if (::symlink(native(target).constData(), native(temporary).constData()) != 0)
        return QStringLiteral("cannot make a link in %1: %2").arg(folder, systemError());
    // rename replaces an existing entry of the final name in one step. On failure the temporary
    // link is removed, so nothing new stays behind.
    if (::rename(native(temporary).constData(), native(folder + u'/' + name).constData()) != 0) {
        const QString why = systemError();
        ::unlink(native(temporary).constData());
        return QStringLiteral("cannot replace %1/%2: %3").arg(folder, name, why);
    }
    if (!syncFolder(folder))
        return QStringLiteral("cannot flush %1 to disk").arg(folder);
    return std::nullopt;
}

// A hard link where the file system allows one, else a flushed copy.
std::optional<QString> linkOrCopy(const QString &from, const QString &to)
{
    // link fails across file systems, for example, and the file is then copied. NewOnly keeps the
    // copy from overwriting an existing target.
    if (::link(native(from).constData(), native(to).constData()) == 0)
        return std::nullopt;
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("cannot copy %1").arg(from);
    while (!source.atEnd()) {
        // The file is read in 1 MiB blocks. An empty read before the end counts as a failure.
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || target.write(block) != block.size())
            return QStringLiteral("cannot copy %1").arg(from);
    }
    target.flush();
    // Permissions are copied so that executables stay executable, and the fsync makes the copy
    // durable before success.
    if (!target.setPermissions(source.permissions()) || ::fsync(target.handle()) != 0)
        return QStringLiteral("cannot copy %1").arg(from);
    return std::nullopt;
}

std::optional<QString> writeFlushed(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // Truncate replaces any earlier contents. Success requires a complete write, a flush, and an
    // fsync.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size() || !file.flush()
        || ::fsync(file.handle()) != 0)
        return QStringLiteral("cannot write %1").arg(path);
    return std::nullopt;
}

// Starts program with arguments (output discarded) and waits for it: true when it ended with 0.
bool probeRuns(const QString &program, const QStringList &arguments, int timeoutMs)
{
    // storage owns the bytes that argv points into, so it must outlive the spawn. The program path
    // serves as both argv[0] and the file that is run.
    std::vector<QByteArray> storage{native(program)};
    for (const QString &a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams go to /dev/null, so the probe can neither read input nor write
    // output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so program must be a path.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;

    // The child is polled every 5 ms without blocking. For example, with a 2000 ms limit it is
    // killed after about 2 s and reaped, so no zombie remains.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // An interrupted wait is retried. Any other wait error counts as a failed probe.
        if (done < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool isProgramName(const QString &name)
{
    // Allows 1 to 64 characters, starting with a letter or digit, so "", ".", "..", hidden names
    // and any slash are refused.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._+-]{0,63}")));
    return form.match(name).hasMatch();
}

QString programLinkTarget(const QString &program)
{
    // The target is relative to prefix/bin. For example, "tool" gives
    // ../lib/vorelo/current/bin/tool, which follows whatever current points to.
    return QStringLiteral("../lib/vorelo/current/bin/") + program;
}

// The fetch helper of the programs in bin, put where the same programs in releaseBin look for theirs.
std::optional<QString> adoptHelper(const QString &bin, const QString &releaseBin)
{
    const QString from = fetch::helperBeside(bin);
    const QString to = fetch::helperBeside(releaseBin);
    // With no helper beside the programs in bin, there is nothing to adopt, and this counts as
    // success.
    if (!isRegularFile(from))
        return std::nullopt;
    const QString folder = QFileInfo(to).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create %1").arg(folder);
    if (const auto why = linkOrCopy(from, to))
        return why;
    const QString release = QFileInfo(releaseBin).absolutePath();
    // Flushes the helper's folder and each parent inside the release folder, but not the release
    // folder itself.
    for (QString f = folder; f.startsWith(release + u'/'); f = QFileInfo(f).absolutePath())
        if (!syncFolder(f))
            return QStringLiteral("cannot flush %1 to disk").arg(f);
    return std::nullopt;
}

} // namespace

std::optional<ReleaseManifest> ReleaseManifest::read(const QString &folder, const QString &expectedVersion,
                                                     const QString &requiredProgram, QString *error)
{
    // Stores the reason when an error pointer is given, and yields nullopt.
    const auto fail = [error](const QString &why) -> std::optional<ReleaseManifest> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString path = folder + u'/' + QLatin1String(fileName);
    QFile file(path);
    if (!isRegularFile(path) || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the release has no %1").arg(QLatin1String(fileName)));
    // Reading one byte past the cap detects an oversized file: 65537 bytes read means the manifest
    // is damaged.
    const QByteArray text = file.read(maxManifestBytes + 1);
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (text.size() > maxManifestBytes || !document.isObject())
        return fail(QStringLiteral("the release's %1 is damaged").arg(QLatin1String(fileName)));
    ReleaseManifest manifest;
    manifest.version = document.object().value(QLatin1String("version")).toString();
    // The version must match the feed's version exactly, so a mislabelled archive is refused.
    if (manifest.version != expectedVersion)
        return fail(QStringLiteral("the release is version \"%1\", not %2 as the feed says").arg(manifest.version.left(64), expectedVersion));
    const QJsonValue programs = document.object().value(QLatin1String("programs"));
    // Accepts 1 to 32 program names.
    if (!programs.isArray() || programs.toArray().isEmpty() || programs.toArray().size() > 32)
        return fail(QStringLiteral("the release lists no programs"));
    for (const QJsonValue &p : programs.toArray()) {
        const QString name = p.toString();
        // Bad names and duplicates are both refused.
        if (!isProgramName(name) || manifest.programs.contains(name))
            return fail(QStringLiteral("the release lists a program with an unusable name"));
        const QString program = folder + QStringLiteral("/bin/") + name;
        // Each listed program must be a real executable file in bin. A link there is refused.
        if (!isRegularFile(program) || !QFileInfo(program).isExecutable())
            return fail(QStringLiteral("the release lacks the program bin/%1").arg(name));
        manifest.programs.append(name);
    }
    // The program being updated must be among them, or its bin name would have nothing to point
    // to.
    if (!manifest.programs.contains(requiredProgram))
        return fail(QStringLiteral("the release does not contain %1").arg(requiredProgram));
    // Its programs do their network, signature and archive work through it: without it the new
    // release could never update again.
    const QString helper = folder + u'/' + helperPath();
    // The manifest must name the helper at exactly helperPath(), and that file must be a regular
    // executable.
    if (document.object().value(QLatin1String("helper")).toString() != helperPath() || !isRegularFile(helper)
        || !QFileInfo(helper).isExecutable())
        return fail(QStringLiteral("the release lacks its fetch helper %1").arg(helperPath()));
    return manifest;
}

QString ReleaseManifest::helperPath()
{
    // cleanPath removes "." and ".." segments and doubled slashes, so the string compares equal to
    // what manifests store.
    return QDir::cleanPath(QStringLiteral("bin/") + fetch::helperFromPrograms());
}

// For example, /usr/lib/vorelo/1.2.0/bin/tool is versioned with prefix /usr and running folder
// 1.2.0. /opt/x/bin/tool is plain with prefix /opt/x. A program outside any bin folder is returned
// without a layout set.
InstallTree InstallTree::locate(const QString &executablePath)
{
    InstallTree tree;
    const QFileInfo program(executablePath);
    tree.program_ = program.fileName();
    const QDir bin = program.absoluteDir();
    if (bin.dirName() != QLatin1String("bin") || tree.program_.isEmpty())
        return tree;
    QDir up = bin;
    up.cdUp();
    const QString versionFolder = up.dirName();
    QDir versions = up;
    versions.cdUp();
    QDir lib = versions;
    lib.cdUp();
    if (versions.dirName() == QLatin1String("vorelo") && lib.dirName() == QLatin1String("lib") && isValidVersion(versionFolder)) {
        tree.layout_ = Layout::versioned;
        tree.runningFolder_ = versionFolder;
        // One more step up leads from lib to the prefix.
        lib.cdUp();
        tree.prefix_ = lib.absolutePath();
    } else {
        tree.layout_ = Layout::plain;
        tree.prefix_ = up.absolutePath();
    }
    return tree;
}

QString InstallTree::versionsFolder() const
{
    return prefix_ + QStringLiteral("/lib/vorelo");
}

QString InstallTree::launchPath() const
{
    return prefix_ + QStringLiteral("/bin/") + program_;
}

std::optional<QString> InstallTree::whyNotInstallable() const
{
    if (layout_ == Layout::unknown)
        return QStringLiteral("not run from an installed bin folder");
    // The deepest existing folder on the way to the versions folder must be writable, and so must bin.
    QString folder = versionsFolder();
    // For example, if /opt/x/lib/vorelo is missing but /opt/x/lib exists, /opt/x/lib is checked.
    // Write and search rights are what creating and renaming entries need.
    while (!QFileInfo::exists(folder))
        folder = QFileInfo(folder).absolutePath();
    for (const QString &needed : {folder, prefix_ + QStringLiteral("/bin")})
        if (::access(native(needed).constData(), W_OK | X_OK) != 0)
            return QStringLiteral("%1 is not writable").arg(needed);
    return std::nullopt;
}

std::optional<QString> InstallTree::makeStagingFolder(QString *error) const
{
    if (!QDir().mkpath(versionsFolder())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(versionsFolder());
        return std::nullopt;
    }
    // mkdtemp replaces the X characters and creates the folder with mode 0700. The leading dot
    // keeps it apart from version names, and finishStart later removes leftovers.
    QByteArray pattern = native(versionsFolder() + QStringLiteral("/.staging-XXXXXX"));
    // Made private, but it becomes a release folder like any installed one.
    if (!::mkdtemp(pattern.data()) || ::chmod(pattern.constData(), 0755) != 0) {
        if (error)
            *error = QStringLiteral("cannot create a folder in %1: %2").arg(versionsFolder(), systemError());
        return std::nullopt;
    }
    return QFile::decodeName(pattern);
}

// The steps run in order: adopt a plain install, move the staging folder in, probe the new
// program, point previous and then current, and finally fix the bin links. Any error returns at
// once, with the earlier steps left done.
std::optional<QString> InstallTree::install(const QString &staging, const ReleaseManifest &manifest,
                                            const QString &runningVersion, const Probe &probe) const
{
    if (const auto why = whyNotInstallable())
        return why;
    const QString versions = versionsFolder();
    const QString bin = prefix_ + QStringLiteral("/bin");
    if (!QDir().mkpath(versions))
        return QStringLiteral("cannot create %1").arg(versions);
    // The running program is added so that its bin name is adopted too, even when the manifest
    // omits it.
    QStringList programs = manifest.programs;
    if (!programs.contains(program_))
        programs.append(program_);

    // A plain install becomes the tree's first release: its programs are linked into a version
    // folder, `current` points there, and only then do the names in bin/ become links.
    if (layout_ == Layout::plain) {
        if (!isValidVersion(runningVersion))
            return QStringLiteral("the running version \"%1\" cannot name a folder").arg(runningVersion.left(64));
        const QString adopted = versions + u'/' + runningVersion;
        // An existing folder for the running version is reused, not rebuilt.
        if (!exists(adopted)) {
            // The folder is built under a temporary name and renamed at the end, so the version
            // folder appears complete or not at all.
            QByteArray pattern = native(versions + QStringLiteral("/.adopt-XXXXXX"));
            if (!::mkdtemp(pattern.data()) || ::chmod(pattern.constData(), 0755) != 0)
                return QStringLiteral("cannot create a folder in %1: %2").arg(versions, systemError());
            const QString folder = QFile::decodeName(pattern);
            QDir().mkpath(folder + QStringLiteral("/bin"));
            QJsonArray kept;
            for (const QString &p : programs) {
                // Names in bin that are not real files, such as links or missing names, are
                // skipped and left out of the written manifest.
                if (!isRegularFile(bin + u'/' + p))
                    continue;
                if (const auto why = linkOrCopy(bin + u'/' + p, folder + QStringLiteral("/bin/") + p))
                    return why;
                kept.append(p);
            }
            if (const auto why = adoptHelper(bin, folder + QStringLiteral("/bin")))
                return why;
            QJsonObject manifestObject{{QStringLiteral("version"), runningVersion}, {QStringLiteral("programs"), kept}};
            // The "helper" entry is written only when a helper was adopted.
            if (isRegularFile(fetch::helperBeside(folder + QStringLiteral("/bin"))))
                manifestObject.insert(QStringLiteral("helper"), ReleaseManifest::helperPath());
            if (const auto why = writeFlushed(folder + u'/' + QLatin1String(ReleaseManifest::fileName),
                                              QJsonDocument(manifestObject).toJson()))
                return why;
            // The contents are flushed before the rename, and the versions folder after it.
            if (!syncFolder(folder + QStringLiteral("/bin")) || !syncFolder(folder))
                return QStringLiteral("cannot flush %1 to disk").arg(folder);
            if (::rename(pattern.constData(), native(adopted).constData()) != 0)
                return QStringLiteral("cannot move %1 into place: %2").arg(adopted, systemError());
            if (!syncFolder(versions))
                return QStringLiteral("cannot flush %1 to disk").arg(versions);
        }
        // current is set only when no link exists, so an existing current is kept.
        if (!readLink(versions + u'/' + QLatin1String(currentLink)))
            if (const auto why = replaceLink(versions, QLatin1String(currentLink), runningVersion))
                return why;
        // A bin name becomes a link only when it is a real file and current/bin holds the same
        // program, so it never becomes a link to nothing.
        for (const QString &p : programs)
            if (isRegularFile(bin + u'/' + p) && isRegularFile(versions + QStringLiteral("/current/bin/") + p))
                if (const auto why = replaceLink(bin, p, programLinkTarget(p)))
                    return why;
    }

    const QString target = versions + u'/' + manifest.version;
    const auto current = readLink(versions + u'/' + QLatin1String(currentLink));
    // When current already names this version, the release is in place and the staging copy is
    // discarded.
    if (current != manifest.version) {
        // Left by an install that stopped before its switch: never in use, so it goes.
        if (exists(target))
            removeTree(target);
        if (::rename(native(staging).constData(), native(target).constData()) != 0)
            return QStringLiteral("cannot move the release into %1: %2").arg(target, systemError());
        if (!syncFolder(versions))
            return QStringLiteral("cannot flush %1 to disk").arg(versions);
        // The probe runs the program from its final folder before the switch. If it fails, the
        // folder is removed and current is left unchanged.
        if (!probeRuns(target + QStringLiteral("/bin/") + program_, probe.arguments, probe.timeoutMs)) {
            removeTree(target);
            return QStringLiteral("the new %1 does not start on this system").arg(program_);
        }
        // previous is set only when there was a current link to keep.
        if (current)
            if (const auto why = replaceLink(versions, QLatin1String(previousLink), *current))
                return why;
        // The switch: one rename of `current`.
        if (const auto why = replaceLink(versions, QLatin1String(currentLink), manifest.version))
            return why;
    } else {
        removeTree(staging);
    }

    // Only the manifest's programs are linked, and a name whose link is already correct is left
    // alone.
    for (const QString &p : manifest.programs)
        if (readLink(bin + u'/' + p) != programLinkTarget(p))
            if (const auto why = replaceLink(bin, p, programLinkTarget(p)))
                return why;
    return std::nullopt;
}

void InstallTree::finishStart() const
{
    // Only a versioned install started from the folder that current points to cleans up. An older
    // release that was started leaves everything in place.
    if (layout_ != Layout::versioned)
        return;
    const QString versions = versionsFolder();
    if (readLink(versions + u'/' + QLatin1String(currentLink)) != runningFolder_)
        return;
    const QDir folder(versions);
    // Removes all other entries, including previous, older releases and leftover .staging- or
    // .adopt- folders. For example, from current, previous, 1.1.0, 1.2.0 (running) and
    // .staging-ab12, only current and 1.2.0 remain.
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name == QLatin1String(currentLink) || name == runningFolder_)
            continue;
        removeTree(versions + u'/' + name);
    }
    syncFolder(versions);
}

} // namespace vorelo::updates
