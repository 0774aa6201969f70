#pragma once
// Where the running program's file lies, as the system tells it. The one
// place that asks the system (a link under /proc, the C library's copy of
// argv[0], PATH); a host that has no program file (a page in a browser)
// gets an empty answer and its asset folder is then the plain relative one.
#include <string>

// The file of a program from what the system says of it: the target of the
// link self_link (empty where there is none), else the name it was started
// by, taken from the working folder when it holds a '/' and else looked up
// in path (the PATH variable's text). Empty when neither tells.
std::string locate_program(const std::string& self_link, const std::string& started_as, const std::string& path);

// This process's program file, by locate_program; empty when it cannot tell.
std::string running_program_file();
