#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vorelo::testing {

// A fresh temporary home for one test: HOME and the XDG folders point into it until destruction,
// when the variables are restored and the folder removed.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    const std::filesystem::path &root() const { return root_; }
    std::filesystem::path configHome() const { return root_ / ".config"; }
    std::filesystem::path dataHome() const { return root_ / ".local/share"; }
    std::filesystem::path cacheHome() const { return root_ / ".cache"; }

private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path &path);
// Writes a whole file, creating its folder.
void writeFile(const std::filesystem::path &path, const std::string &contents);

} // namespace vorelo::testing
