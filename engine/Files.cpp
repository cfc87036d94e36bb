/*
 * Resolves package paths, reads or lists what they name, and writes files by replacing them whole.
 * A read joins the path to the root, picks the file system or the installed package source from
 * the result, then loads the file under a size limit. Failed reads come back as empty results. The
 * root and the package source together decide where a path leads, so both need setting before the
 * first read.
 */
#include "engine/Files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Ordinary files: a package folder, and every absolute path.
class FileSystemSource : public PackageSource {
public:
    bool readAtMost(const std::string& fullPath, std::vector<uint8_t>& out, size_t limit,
                    bool& tooLarge) const override {
        std::error_code ec;
        const uintmax_t size = fullPath.empty() ? 0 : fs::file_size(fullPath, ec);
        // On error file_size returns the largest uintmax_t, so without the `ec` test a missing
        // file would count as too large.
        tooLarge = !ec && size > limit;
        if (tooLarge) {
            out.clear();
            return false;
        }
        // The limit is tested again on the bytes read, since the file can grow after its size was
        // taken.
        return read(fullPath, out) && !(tooLarge = out.size() > limit);
    }
    bool read(const std::string& fullPath, std::vector<uint8_t>& out) const override {
        out.clear();
        std::error_code ec;
        if (fullPath.empty() || !fs::is_regular_file(fullPath, ec)) return false;
        std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
        if (!in) return false;
        // Read in one go at the size the file has (a font is some 700 kB: taking it a character
        // at a time costs milliseconds on the frame that first shows a text).
        const std::streamoff size = in.tellg();
        // The stream was opened at its end, so tellg gave the size and reading has to start over
        // from 0.
        if (size < 0 || !in.seekg(0)) return false;
        out.resize(static_cast<size_t>(size));
        // An empty file skips the read and still succeeds, with `out` empty.
        if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
            out.clear();
            return false;
        }
        return true;
    }
    bool isFile(const std::string& fullPath) const override {
        std::error_code ec;
        return !fullPath.empty() && fs::is_regular_file(fullPath, ec);
    }
    std::vector<std::string> list(const std::string& fullDir) const override {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(fullDir.empty() ? "." : fullDir, ec), end; !ec && it != end; it.increment(ec)) {
            // Kept apart from `ec`, so an entry whose type cannot be told is skipped without
            // ending the listing.
            std::error_code typeError;
            if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
        }
        return names;
    }
};

const FileSystemSource kFileSystem;

}  // namespace

// The fallback for sources that cannot tell a size first: the whole file is in memory before it is
// refused. With a limit of 10, a file of 10 bytes passes and one of 11 does not.
bool PackageSource::readAtMost(const std::string& fullPath, std::vector<uint8_t>& out, size_t limit,
                               bool& tooLarge) const {
    tooLarge = false;
    if (!read(fullPath, out)) return false;
    if (out.size() <= limit) return true;
    tooLarge = true;
    out.clear();
    return false;
}

Files* Files::getInstance() {
    // Never deleted, so no destructor runs at exit while other code may still use it.
    static Files* instance = new Files();
    return instance;
}

void Files::setPackageRoot(const std::string& dir) { packageRoot_ = dir; }

void Files::setWritablePath(const std::string& dir) {
    std::string path = dir.empty() ? "." : dir;
    std::error_code ec;
    fs::create_directories(path, ec);
    // A failure is only logged; the path is set all the same.
    if (ec) log("%s", ("engine: cannot create the writable folder " + path + ": " + ec.message()).c_str());
    if (path.back() != '/') path += '/';
    writablePath_ = path;
}

// With the root "res" or "res/", "ui/a.png" becomes "res/ui/a.png".
std::string Files::fullPathForFilename(const std::string& path) const {
    if (path.empty()) return std::string();
    if (path.front() == '/' || packageRoot_.empty()) return path;
    if (packageRoot_.back() == '/') return packageRoot_ + path;
    return packageRoot_ + "/" + path;
}

const PackageSource* Files::sourceOf(const std::string& fullPath) const {
    // An empty path counts as a package path, so that listing the top of a package with an empty
    // root reaches the source.
    const bool packagePath = packageRoot_.empty() && (fullPath.empty() || fullPath.front() != '/');
    return packagePath ? source_ : &kFileSystem;
}

std::string Files::getStringFromFile(const std::string& path, size_t limit) const {
    const std::vector<uint8_t> bytes = getDataFromFile(path, limit);
    // Copied whole (from the vector's iterators it went a byte at a time).
    return bytes.empty() ? std::string() : std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> Files::getDataFromFile(const std::string& path, size_t limit) const {
    std::vector<uint8_t> out;
    const std::string full = fullPathForFilename(path);
    const PackageSource* source = sourceOf(full);
    bool tooLarge = false;
    // An empty file and a missing one look the same to the caller; isFileExist tells them apart.
    if (!full.empty() && source && !source->readAtMost(full, out, limit, tooLarge)) out.clear();
    if (tooLarge) log("engine: %s is larger than %zu bytes, the most a file of its kind may have; not read", full.c_str(), limit);
    return out;
}

bool Files::isFileExist(const std::string& path) const {
    const std::string full = fullPathForFilename(path);
    const PackageSource* source = sourceOf(full);
    return !full.empty() && source && source->isFile(full);
}

void Files::reportMissing(const std::string& kind, const std::string& path) const {
    {
        std::lock_guard<std::mutex> lock(reportedMutex_);
        // Keyed by the path alone: a path reported as one kind stays silent for another. The lock
        // ends before the log call.
        if (!reported_.insert(path).second) return;
    }
    log("engine: no %s %s in the package", kind.c_str(), path.c_str());
}

bool Files::isPackagePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    // Compares whole segments, so "a..b" passes and "a/.." fails at its second segment. Each pass
    // moves `start` beyond the slash, or beyond the end after the last segment, which ends the
    // loop.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool Files::writeFileReplacing(const std::string& path, const void* data, size_t size) {
    if (path.empty() || path.back() == '/') return false;
    const size_t slash = path.rfind('/');
    // For "/x" the slash is at 0 and the folder is "/", not an empty text. The temporary file goes
    // in the target's own folder because rename cannot cross file systems.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string tmp = dir + "/." + name + ".XXXXXX";
    // mkstemp makes the file new (O_CREAT | O_EXCL): a link of that name is never followed.
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    // mkstemp creates the file readable by its owner alone; this lets others read it too.
    bool ok = fchmod(fd, 0644) == 0;
    const auto* bytes = static_cast<const char*>(data);
    for (size_t done = 0; ok && done < size;) {
        // write may take fewer bytes than asked: if 4 of 10 go out, the next pass sends the other
        // 6. An interrupted call is repeated, and a result of 0 counts as failure, so the loop
        // cannot spin.
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // close comes first in the condition so that the descriptor is released even after a failed
    // write, and its own error also stops the rename.
    ok = ::close(fd) == 0 && ok;
    // rename replaces whatever has the name, a link included, and never writes through it.
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

std::vector<std::string> Files::listFiles(const std::string& dir) const {
    std::vector<std::string> out;
    const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    // The root is taken directly because fullPathForFilename returns an empty text for an empty
    // path.
    const std::string full = dir.empty() ? packageRoot_ : fullPathForFilename(dir);
    const PackageSource* source = sourceOf(full);
    if (!source) return out;
    for (const std::string& name : source->list(full)) out.push_back(prefix + name);
    // Sources return names in any order; sorting makes the result the same on each platform.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
