/*
 * Gives each test a fresh home: a unique temporary folder, with HOME and four XDG variables
 * pointed into it after their current values are saved. The destructor puts each variable back,
 * unsetting those that were unset, then deletes the folder. readFile and writeFile are whole-file
 * helpers for paths under it.
 */
#include "tests/support/TempHome.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorelo::testing {

namespace {
const char *const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};
}

TempHome::TempHome()
{
    // mkdtemp replaces XXXXXX in place with a unique suffix and creates the folder, so it needs
    // the string's writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "vorelo-home-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (const char *name : kVariables) {
        const char *value = std::getenv(name);
        // nullopt records "unset", so the destructor unsets the variable rather than setting it to
        // an empty value.
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::filesystem::create_directories(configHome());
    std::filesystem::create_directories(dataHome());
    std::filesystem::create_directories(cacheHome());
    // The state folder has no accessor; its path is built here and again for XDG_STATE_HOME.
    std::filesystem::create_directories(root_ / ".local/state");
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    setenv("XDG_CACHE_HOME", cacheHome().c_str(), 1);
    setenv("XDG_STATE_HOME", (root_ / ".local/state").c_str(), 1);
}

TempHome::~TempHome()
{
    for (const auto &[name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(root_, ignored);
}

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // For a file that cannot be opened nothing is copied, and the result is the empty string.
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path &path, const std::string &contents)
{
    // A bare file name has no parent, so nothing is created and the file lands in the working
    // folder.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

} // namespace vorelo::testing
