#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorelo::testing {

// A child process for tests: started with its standard output on a pipe, ended (SIGTERM, then
// SIGKILL) when the object goes.
class Subprocess {
public:
    // extraEnv: "NAME=value" entries, each replacing the inherited variable of that name.
    explicit Subprocess(std::vector<std::string> argv, std::vector<std::string> extraEnv = {});
    ~Subprocess();
    Subprocess(const Subprocess &) = delete;
    Subprocess &operator=(const Subprocess &) = delete;

    pid_t pid() const { return pid_; }
    // One line of standard output (without the newline), or none at end of output or time-out. The
    // default waits long: a child on a machine busy with builds may take many seconds to speak.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Signals the child (0: none, only waits) and waits for it, SIGKILL after stopGrace; returns its
    // exit status as waitpid gave it.
    int stop(int signal = 15);
    static constexpr std::chrono::seconds stopGrace{30};
    bool running();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool reaped_ = false;
    int status_ = 0;
};

// Is this program on PATH?
bool haveProgram(const std::string &name);

} // namespace vorelo::testing
