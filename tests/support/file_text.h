#pragma once
// All of a file's bytes; empty when it cannot be read.
#include <fstream>
#include <sstream>
#include <string>

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
