/*
 * Makes the folder in the constructor and removes it in the destructor, which does nothing when
 * path_ is empty because mkdtemp() failed.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

TempFolder::TempFolder(const std::string& name) {
    std::string pattern = "/tmp/defuse-" + name + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) path_ = buffer.data();
}

TempFolder::~TempFolder() {
    if (path_.empty() || keep_) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The top folder comes first: without its read and search rights the walk below could not
    // enter it.
    fs::permissions(path_, fs::perms::all, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}
