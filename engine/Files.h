#pragma once
/// File access: the application package (read-only) and the writable folder (save data,
/// snapshots). The package is a folder of ordinary files, or, with an empty root, the platform's
/// own store of application files (an Android app's assets), read through the installed
/// `PackageSource`. Everything the engine and its back end load from the package (configuration,
/// level files, images, fonts, sounds) is read through here. The writable folder is always
/// ordinary files.
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// Reads the package when it is not a folder of the file system. The SDL back end installs one
/// over SDL's own file access (engine/sdl/PackageFiles.h); tests may install their own. Called
/// from any thread (images are decoded ahead on a worker).
class PackageSource {
public:
    virtual ~PackageSource() = default;
    /// The whole file at `fullPath` into `out`; false when there is no such file or it cannot be
    /// read (`out` is then empty).
    virtual bool read(const std::string& fullPath, std::vector<uint8_t>& out) const = 0;
    /// The same, refusing a file of more than `limit` bytes (false with `tooLarge` set, `out`
    /// empty) without reading it whole where the source can tell its size first.
    virtual bool readAtMost(const std::string& fullPath, std::vector<uint8_t>& out, size_t limit,
                            bool& tooLarge) const;
    /// True when `fullPath` names a file that can be read (not a folder).
    virtual bool isFile(const std::string& fullPath) const = 0;
    /// The names of the files directly in the folder `fullDir` (an empty text: the top), in any
    /// order; empty when there are none or the source cannot list its folders.
    virtual std::vector<std::string> list(const std::string& fullDir) const = 0;
};

class Files {
public:
    /// The most bytes one file of a kind is read whole with: a larger one is refused, said so
    /// in the log (the package's largest picture is some 300 kB, its font 750 kB, its music
    /// 2 MB; configuration and level files are text of at most a few hundred kB).
    static constexpr size_t kMaxTextBytes = 16u << 20;
    static constexpr size_t kMaxPictureBytes = 32u << 20;
    static constexpr size_t kMaxFontBytes = 32u << 20;
    static constexpr size_t kMaxSoundBytes = 32u << 20;

    static Files* getInstance();

    /// Where package paths ("config.xml", "flow/bg.png") are found: a folder, or "" for the
    /// platform's own package (read through the package source).
    void setPackageRoot(const std::string& dir);
    const std::string& getPackageRoot() const { return packageRoot_; }
    /// What reads the package paths of a package whose root is ""; not owned, it must outlive
    /// every read. Null leaves such a package unreadable. `engine::sdl::install()` sets SDL's.
    void setPackageSource(const PackageSource* source) { source_ = source; }
    const PackageSource* getPackageSource() const { return source_; }
    /// The writable folder (created when missing); always ends with "/".
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writablePath_; }

    /// The full path of a package file, what the back ends are handed: absolute paths are kept,
    /// others are joined to the root (with the root "" they stay as they are). A full path given
    /// back to the functions below reads the same file.
    std::string fullPathForFilename(const std::string& path) const;
    /// Whole file as text; empty when missing, unreadable or larger than `limit` bytes (which
    /// the log says).
    std::string getStringFromFile(const std::string& path, size_t limit = kMaxTextBytes) const;
    /// Whole file as bytes; empty when missing, unreadable or larger than `limit` bytes (which
    /// the log says).
    std::vector<uint8_t> getDataFromFile(const std::string& path, size_t limit = kMaxTextBytes) const;
    /// True for an existing file (not a folder).
    bool isFileExist(const std::string& path) const;
    /// The package paths of the files in the package folder `dir` ("ui"), sorted; empty when
    /// there is no such folder or the package cannot list its folders (an Android app's assets
    /// cannot). Subfolders are not entered.
    std::vector<std::string> listFiles(const std::string& dir) const;

    /// Says in the log, once per path, that the `kind` ("picture", "font", "sound") the game
    /// asked for at `path` is not there. Safe on any thread.
    void reportMissing(const std::string& kind, const std::string& path) const;

    /// True for a path that stays inside the package it is joined to: not empty, relative, no
    /// ".." segment, no backslash or NUL. Paths that come from outside (the configuration, a
    /// world's slug) must pass this before they are read.
    static bool isPackagePath(const std::string& path);
    /// Writes `size` bytes to the file `path` through a fresh file made new beside it (so never
    /// through a link placed in the folder), renamed into place: a reader sees the old file or
    /// the new one whole. False, with nothing changed, when it cannot.
    static bool writeFileReplacing(const std::string& path, const void* data, size_t size);

private:
    /// What reads the file at `fullPath`: the file system, or the package source (null when
    /// none is installed).
    const PackageSource* sourceOf(const std::string& fullPath) const;

    mutable std::mutex reportedMutex_;
    mutable std::set<std::string> reported_;  // the missing paths said already
    std::string packageRoot_ = ".";
    std::string writablePath_ = "./";
    const PackageSource* source_ = nullptr;
};

}  // namespace engine
