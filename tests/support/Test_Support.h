// What the test programs share: a folder of a test's own, whole files, and the real programs run as
// a developer runs them (zvpack builds a project, the game plays headless with the run modes).
#pragma once

#include <filesystem>
#include <string>

namespace zvtest {

namespace fs = std::filesystem;

// The source tree (examples, fixtures) and the folder of the built programs (zvpack, zvrunner).
fs::path SourceDir();
fs::path BinDir();

// A fresh folder for the running test, removed with the object. Its name carries the test's name,
// the process (ctest runs the cases of a program side by side) and a count (a test may hold several).
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    fs::path operator/(const fs::path& name) const { return path / name; }
    std::string File(const std::string& name) const { return (path / name).string(); }

    fs::path path;
};

// The bytes of a file; empty when it cannot be read.
std::string Slurp(const fs::path& file);

// Text in double quotes, as a string literal of game code or as a test shows a string value.
std::string Quoted(const std::string& text);

struct ShellResult {
    int status = -1;    // the exit status; 128 when the command was killed
    std::string output; // standard output and error together
};

// Runs a command line in the shell and waits for it.
ShellResult Shell(const std::string& command);

// The command line of zvpack with these arguments.
std::string PackCommand(const std::string& args);

// zvpack builds `project` into the game file `game`.
ShellResult BuildGame(const fs::path& project, const fs::path& game);

// The start of a command line that plays a game headless on the virtual clock, with more run-mode
// settings ("ZV_MAX_FRAMES=4 ZV_SEED=1"); the game's path follows.
std::string Headless(const std::string& env);

// A project built by zvpack into a folder of its own, played headless as often as a test likes. A
// build that fails fails the test; Built() tells whether there is a game to play.
class Game {
  public:
    explicit Game(const fs::path& project);

    bool Built() const { return m_build.status == 0; }
    const fs::path& Path() const { return m_game; }
    // The game's folder, for the files a test gives it or finds after it (input scripts, audio).
    const TempDir& Dir() const { return m_dir; }

    // Plays the game with these run-mode settings and arguments of its command line.
    ShellResult Play(const std::string& env, const std::string& args = "") const;

    // The settings that capture the listed frames ("3", "2,6,14", "1-3") into the game's folder,
    // and the picture file of one of them ("3", or "1_2" for the second picture of frame 1).
    std::string Capture(const std::string& frames) const;
    std::string Frame(const std::string& name) const;

  private:
    TempDir m_dir;
    fs::path m_game;
    ShellResult m_build;
};

} // namespace zvtest
