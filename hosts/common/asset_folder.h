#pragma once
// Where the game's own assets (the image manifest and the particle
// definitions) lie: found from where the running program lies, so that the
// build tree and an installed tree both work and either can be moved. The
// layout itself is written once, in the top CMakeLists.txt:
//   build tree:     BUILD/defuse,      BUILD/share/defuse
//   installed tree: PREFIX/bin/defuse, PREFIX/share/defuse
// Programs one folder below the build tree's top (tests, benchmarks) find
// the build tree's folder the way an installed program finds its own.
#include <string>

// The asset folder of a program at program_file: the first of DIR/share/defuse
// (the build tree) and DIR/../share/defuse (an installed tree), DIR being the
// program's folder, that holds the manifest ("manifest.txt"); when neither
// does, the second, so that what is missing is named where an install puts it.
std::string assets_beside(const std::string& program_file);

// The asset folder of this process, found once (program_file.h); the
// relative "share/defuse" when the program's file cannot be told.
const std::string& game_assets_dir();
