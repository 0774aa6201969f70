#pragma once
// A fresh folder under /tmp for one test ("/tmp/defuse-NAME-XXXXXX"),
// removed with all it holds when the test is done, unless kept for a look.
// Permissions a test took away are given back first.
#include <string>

class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }
    void keep() { keep_ = true; }

private:
    std::string path_;
    bool keep_ = false;
};
