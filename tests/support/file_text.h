#pragma once
// A file's text read whole, and written whole.
#include <fstream>
#include <sstream>
#include <string>

// All of a file's bytes; empty when it cannot be read.
inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes text as the file's whole content, byte for byte; false when it
// could not.
inline bool write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}
