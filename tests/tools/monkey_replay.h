#pragma once
// A defuse-monkey run played again as its script says: the "# replay:" line
// the monkey writes gives the defuse-headless command, and the run's start
// copy (SCRIPT.settings) goes back to its settings file first. Both the
// options test and random play replay runs this way.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_text.h"

#ifndef DEFUSE_HEADLESS_BINARY
#error "DEFUSE_HEADLESS_BINARY must name the built defuse-headless"
#endif

// The command of the script's replay line, the runner first; empty when the
// script has none.
inline std::vector<std::string> replay_command(const std::string& script) {
    std::istringstream lines(file_text(script));
    const std::string prefix = "# replay: defuse-headless ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::vector<std::string> words = {DEFUSE_HEADLESS_BINARY};
        std::istringstream replay(line.substr(prefix.size()));
        for (std::string w; replay >> w;) words.push_back(w);
        return words;
    }
    return {};
}

// Puts the run's start back in its settings file (a first run has none:
// the file goes), as the README tells whoever replays a run.
inline void restore_start(const std::string& store, const std::string& script) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove(store, ec);
    if (fs::exists(script + ".settings")) fs::copy_file(script + ".settings", store, ec);
}
