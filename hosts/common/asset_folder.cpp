/*
 * Finds the asset folder from where the running program's file lies, by testing for the manifest,
 * and keeps that one answer for the life of the process.
 */
#include "hosts/common/asset_folder.h"

#include <filesystem>

#include "hosts/common/program_file.h"

namespace fs = std::filesystem;

#if !defined(DEFUSE_ASSETS_BESIDE_PROGRAM) || !defined(DEFUSE_ASSETS_FROM_INSTALLED_PROGRAM)
#error "the build gives the install layout (hosts/common/sources.cmake)"
#endif

namespace {

constexpr const char* kManifest = "manifest.txt";
// From the program's folder: in the build tree, and in an installed tree.
constexpr const char* kBesideProgram = DEFUSE_ASSETS_BESIDE_PROGRAM;
constexpr const char* kFromInstalledProgram = DEFUSE_ASSETS_FROM_INSTALLED_PROGRAM;

}  // namespace

std::string assets_beside(const std::string& program_file) {
    const fs::path folder = fs::path(program_file).parent_path();
    const fs::path beside = (folder / kBesideProgram).lexically_normal();
    const fs::path installed = (folder / kFromInstalledProgram).lexically_normal();
    std::error_code ec;
    // With the error_code overload a folder that cannot be examined counts as one without a
    // manifest instead of throwing, and the installed layout is returned untested.
    if (fs::is_regular_file(beside / kManifest, ec)) return beside.string();
    return installed.string();
}

const std::string& game_assets_dir() {
    static const std::string folder = [] {
        const std::string program = running_program_file();
        return program.empty() ? std::string(kBesideProgram) : assets_beside(program);
    }();
    return folder;
}
