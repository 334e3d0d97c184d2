/*
 * Starts a child with its standard output piped back, reads that output line by line against a
 * deadline, and ends the child on request or at destruction. The constructor builds the child's
 * whole environment before fork, so the child only rewires its output and calls exec. readLine
 * keeps unread bytes in buffer_ between calls, so one chunk holding several lines serves several
 * calls. running and stop share pid_, status_ and reaped_: once either has reaped the child, later
 * calls return the stored status without waiting again. haveProgram only walks PATH.
 */
#include "tests/support/Subprocess.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace vorelo::testing {

Subprocess::Subprocess(std::vector<std::string> argv, std::vector<std::string> extraEnv)
{
    int fds[2];
    // O_CLOEXEC keeps both ends out of any program exec'd later; the child's stdout made by dup2
    // is a new descriptor without the flag, so it survives the exec.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // An extra variable replaces an inherited one of the same name (getenv finds the first).
    const auto nameOf = [](const std::string &e) { return e.substr(0, e.find('=')); };
    std::vector<std::string> env;
    // Inherited entries whose name matches an extra entry are dropped, and the extras are
    // appended: inherited HOME=/a with extra HOME=/b leaves only HOME=/b.
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto &x : extraEnv)
            replaced = replaced || nameOf(x) == nameOf(entry);
        if (!replaced)
            env.push_back(entry);
    }
    for (auto &e : extraEnv)
        env.push_back(e);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only standard output goes to the pipe; standard error stays the parent's.
        dup2(fds[1], STDOUT_FILENO);
        std::vector<char *> args;
        for (auto &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<char *> envp;
        for (auto &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // execvpe searches PATH for args[0]; if it returns, the exec failed and _exit(127) ends
        // the child without running the parent's exit handlers, leaving 127 for waitpid to report.
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    // Closing the parent's write end lets read return 0 once the child closes its output, instead
    // of readLine waiting out its time-out.
    close(fds[1]);
    out_ = fds[0];
}

Subprocess::~Subprocess()
{
    if (running())
        stop(SIGTERM);
    if (out_ >= 0)
        close(out_);
}

std::optional<std::string> Subprocess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Lines already buffered are handed out before polling again.
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        // The remaining time is recomputed on each pass, so the whole call never waits past
        // timeout however many chunks arrive.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return std::nullopt;
        char chunk[512];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        // Zero means the child closed its output; a trailing fragment without a newline stays in
        // buffer_.
        if (n <= 0)
            return std::nullopt;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

bool Subprocess::running()
{
    if (reaped_ || pid_ <= 0)
        return false;
    // With WNOHANG waitpid returns 0 while the child runs; reaping here stores status_ for a later
    // stop.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        reaped_ = true;
        return false;
    }
    return true;
}

int Subprocess::stop(int signal)
{
    // A child already reaped is not signalled again; its saved status is returned.
    if (!running())
        return status_;
    kill(pid_, signal);
    // A busy machine may keep a child from ending for seconds; only one that hangs is killed.
    const auto deadline = std::chrono::steady_clock::now() + stopGrace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            reaped_ = true;
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // no event tells a child's end
    }
    // SIGKILL cannot be caught, so the blocking waitpid that follows returns.
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
    return status_;
}

// Splits PATH at ':' and skips empty entries: "/usr/bin::/bin" checks /usr/bin/name, then
// /bin/name.
bool haveProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    if (!path)
        return false;
    std::string all(path);
    size_t start = 0;
    // The <= lets a segment after a trailing ':' be looked at; it is empty and skipped.
    while (start <= all.size()) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace vorelo::testing
