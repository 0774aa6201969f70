/*
 * Finds the file of the running program. locate_program tries the link to itself first, then the
 * name it was started with, and last each folder of the search path; running_program_file supplies
 * the real values for these. An empty string means not found.
 */
#include "hosts/common/program_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool is_program(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

std::string locate_program(const std::string& self_link, const std::string& started_as, const std::string& path) {
    std::error_code ec;
    if (!self_link.empty()) {
        const fs::path target = fs::read_symlink(self_link, ec);
        // A link that can't be read or isn't absolute is no failure yet; the start name is tried
        // next.
        if (!ec && target.is_absolute()) return target.lexically_normal().string();
    }
    if (started_as.empty()) return std::string();
    // A name with a slash is a path already, so the search path is skipped.
    if (started_as.find('/') != std::string::npos) {
        const fs::path file = fs::absolute(started_as, ec);
        return ec ? std::string() : fs::weakly_canonical(file, ec).string();
    }
    // The <= lets a trailing empty entry count: "/bin:" has size 5, and start 5 still gets a pass.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t colon = path.find(':', start);
        if (colon == std::string::npos) colon = path.size();
        // An empty entry is the working folder, as for the shell.
        const std::string folder = colon == start ? "." : path.substr(start, colon - start);
        const fs::path file = fs::path(folder) / started_as;
        if (is_program(file)) {
            const fs::path absolute = fs::absolute(file, ec);
            return ec ? std::string() : fs::weakly_canonical(absolute, ec).string();
        }
        start = colon + 1;
    }
    return std::string();
}

std::string running_program_file() {
#if defined(__EMSCRIPTEN__)
    return std::string();
#else
    const char* path = std::getenv("PATH");
    // program_invocation_name: argv[0], as the C library keeps it.
    return locate_program("/proc/self/exe", program_invocation_name ? program_invocation_name : "", path ? path : "");
#endif
}
