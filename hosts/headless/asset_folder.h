#pragma once
// Where the game's own assets (the image manifest and the particle
// definitions) lie: found from where the running program lies, so that the
// build tree and an installed tree both work and either can be moved.
//   build tree:     BUILD/defuse,      BUILD/share/defuse
//   installed tree: PREFIX/bin/defuse, PREFIX/share/defuse
// Programs one folder below the build tree's top (tests, benchmarks) find
// the build tree's folder the way an installed program finds its own.
#include <string>

// The file of a program from what the system says of it: the target of the
// link /proc/self/exe (empty where there is none), else the name it was
// started by (argv[0]), taken from the working folder when it holds a '/'
// and else looked up in PATH. Empty when neither tells.
std::string locate_program(const std::string& self_link, const std::string& started_as, const std::string& path);

// The asset folder of a program at program_file: the first of DIR/share/defuse
// and DIR/../share/defuse, DIR being the program's folder, that holds the
// manifest ("manifest.txt"); when neither does, the second, so that what is
// missing is named where an install puts it.
std::string assets_beside(const std::string& program_file);

// The asset folder of this process, found once.
const std::string& game_assets_dir();
