#pragma once
// A folder of a test's own under the temporary folder, removed with everything in it when the
// object goes (also when an assertion ends the test early).
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testenv {

class TempDir {
public:
    /// Makes "<temporary folder>/<prefix>-XXXXXX" at once; path() is empty when it cannot.
    explicit TempDir(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder, without a trailing "/"; empty when it could not be made.
    const std::string& path() const { return path_; }
    bool made() const { return !path_.empty(); }

private:
    std::string path_;
};

}  // namespace testenv
