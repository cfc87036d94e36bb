#include "engine/Files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Runtime.h"

namespace engine {

namespace fs = std::filesystem;

Files* Files::getInstance() {
    static Files* instance = new Files();
    return instance;
}

void Files::setPackageRoot(const std::string& dir) { packageRoot_ = dir.empty() ? "." : dir; }

void Files::setWritablePath(const std::string& dir) {
    std::string path = dir.empty() ? "." : dir;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) log("%s", ("engine: cannot create the writable folder " + path + ": " + ec.message()).c_str());
    if (path.back() != '/') path += '/';
    writablePath_ = path;
}

std::string Files::fullPathForFilename(const std::string& path) const {
    if (path.empty()) return std::string();
    if (path.front() == '/') return path;
    if (packageRoot_.back() == '/') return packageRoot_ + path;
    return packageRoot_ + "/" + path;
}

namespace {
template <class Container>
Container readWhole(const std::string& fullPath) {
    Container out;
    std::error_code ec;
    if (fullPath.empty() || !fs::is_regular_file(fullPath, ec)) return out;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return out;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) out.clear();
    return out;
}
}  // namespace

std::string Files::getStringFromFile(const std::string& path) const {
    return readWhole<std::string>(fullPathForFilename(path));
}

std::vector<uint8_t> Files::getDataFromFile(const std::string& path) const {
    return readWhole<std::vector<uint8_t>>(fullPathForFilename(path));
}

bool Files::isFileExist(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    std::error_code ec;
    return !full.empty() && fs::is_regular_file(full, ec);
}

std::vector<std::string> Files::listFiles(const std::string& dir) const {
    std::vector<std::string> out;
    std::error_code ec;
    const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (fs::directory_iterator it(fullPathForFilename(dir.empty() ? "." : dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) out.push_back(prefix + it->path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
