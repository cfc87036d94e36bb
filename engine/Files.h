#pragma once
/// File access: the application package (read-only, one root folder) and the writable folder
/// (save data, snapshots).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Files {
public:
    static Files* getInstance();

    /// The folder that package paths ("config.xml", "flow/bg.png") are relative to.
    void setPackageRoot(const std::string& dir);
    const std::string& getPackageRoot() const { return packageRoot_; }
    /// The writable folder (created when missing); always ends with "/".
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writablePath_; }

    /// The full path of a package file: absolute paths are kept, others are joined to the root.
    std::string fullPathForFilename(const std::string& path) const;
    /// Whole file as text; empty when missing or unreadable.
    std::string getStringFromFile(const std::string& path) const;
    /// Whole file as bytes; empty when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& path) const;
    /// True for an existing regular file.
    bool isFileExist(const std::string& path) const;
    /// The package paths of the regular files in the package folder `dir` ("ui"), sorted;
    /// empty when there is no such folder. Subfolders are not entered.
    std::vector<std::string> listFiles(const std::string& dir) const;

private:
    std::string packageRoot_ = ".";
    std::string writablePath_ = "./";
};

}  // namespace engine
