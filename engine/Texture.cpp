#include "engine/Texture.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "engine/Backend.h"
#include "engine/BackgroundWork.h"
#include "engine/Files.h"

namespace engine {

Texture2D* Texture2D::createWithFile(const std::string& path) {
    if (path.empty()) return nullptr;
    Backend* backend = Backend::get();
    if (!backend) return nullptr;
    std::string full = Files::getInstance()->fullPathForFilename(path);
    if (!Files::getInstance()->isFileExist(full)) {
        Files::getInstance()->reportMissing("picture", path);
        return nullptr;
    }
    Bitmap bitmap;
    if (!backend->loadImage(full, bitmap)) return nullptr;
    Texture2D* t = createWithBitmap(std::move(bitmap));
    if (t) t->path_ = path;
    return t;
}

Texture2D* Texture2D::createWithBitmap(Bitmap bitmap) {
    if (bitmap.empty()) return nullptr;
    auto* t = new Texture2D();
    t->bitmap_ = std::move(bitmap);
    return makeAutoreleased(t, true);
}

Texture2D::Texture2D() {
    static uint64_t made = 0;  // textures are made on the main thread only
    serial_ = ++made;
}

size_t Texture2D::getPixelBytes() const {
    return static_cast<size_t>(bitmap_.pitch()) * static_cast<size_t>(bitmap_.height());
}


Color4B Texture2D::getPixel(int x, int y) const { return bitmap_.pixel(x, y); }

// ---- preloading ---------------------------------------------------------------------------------

// Decodes image files on a worker thread, one after the other, through the back end. Only
// decoded bitmaps cross to the main thread (textures, reference counts and the log stay there).
class ImagePreloader {
public:
    ~ImagePreloader() { cancel(); }

    /// Queues `path` (its file at `fullPath`) unless it is queued, under way or decoded already.
    void add(const std::string& path, const std::string& fullPath) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (known_.count(path)) return;
        known_.insert(path);
        queue_.push_back({path, fullPath});
        if (!running_) {
            if (worker_.joinable()) worker_.join();  // it ran out of work before
            running_ = true;
            worker_ = std::thread([this] { run(); });
        }
    }
    /// The decoded image of `path`: a finished one, or the one under way once it is done. An
    /// empty bitmap when there is none (a queued path leaves the queue: the caller loads it).
    Bitmap take(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!known_.count(path)) return Bitmap();
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->path == path) {
                queue_.erase(it);
                known_.erase(path);
                return Bitmap();
            }
        }
        done_.wait(lock, [&] { return busy_ != path; });
        known_.erase(path);
        auto it = decoded_.find(path);
        if (it == decoded_.end()) return Bitmap();
        Bitmap b = std::move(it->second);
        bytes_ -= bytesOf(b);
        decoded_.erase(it);
        return b;
    }
    /// Images finished or under way.
    size_t count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return decoded_.size() + (busy_.empty() ? 0 : 1);
    }
    /// The worker stops taking files once its images hold this many bytes.
    void setBudget(size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        budget_ = bytes;
    }
    /// Drops the queue, waits for the image under way, and frees every decoded image.
    void cancel() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const Job& j : queue_) known_.erase(j.path);
            queue_.clear();
        }
        if (worker_.joinable()) worker_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        decoded_.clear();
        known_.clear();
        bytes_ = 0;
    }

private:
    struct Job {
        std::string path, fullPath;
    };
    static size_t bytesOf(const Bitmap& b) { return static_cast<size_t>(b.pitch()) * static_cast<size_t>(b.height()); }
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!queue_.empty() && bytes_ < budget_) {
            const Job job = queue_.front();
            queue_.pop_front();
            busy_ = job.path;
            lock.unlock();
            Bitmap bitmap;
            std::string error;
            Backend* backend = Backend::get();
            const bool decoded = backend && backend->decodeImage(job.fullPath, bitmap, error);
            lock.lock();
            if (decoded && !bitmap.empty()) {
                bytes_ += bytesOf(bitmap);
                decoded_[job.path] = std::move(bitmap);
            } else {
                known_.erase(job.path);  // addImage tries again, and says why it fails
            }
            busy_.clear();
            done_.notify_all();
        }
        for (const Job& j : queue_) known_.erase(j.path);  // over the budget: left to addImage
        queue_.clear();
        running_ = false;
        lock.unlock();
        if (Backend* backend = Backend::get()) backend->endWorkerThread();
    }

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::deque<Job> queue_;
    std::set<std::string> known_;  // queued, under way or decoded
    std::string busy_;
    std::map<std::string, Bitmap> decoded_;
    size_t bytes_ = 0, budget_ = 0;
    bool running_ = false;
    std::thread worker_;
};

// ---- cache -------------------------------------------------------------------------------------

TextureCache::TextureCache() : preloader_(std::make_unique<ImagePreloader>()) {}

void TextureCache::preloadImages(const std::vector<std::string>& paths) {
    if (!BackgroundWork::onThreads()) return;  // each is decoded when it is first needed
    preloader_->setBudget(keptLimit_ > keptBytes_ ? keptLimit_ - keptBytes_ : 0);
    for (const std::string& path : paths) {
        if (path.empty() || textures_.count(path) || keptByPath_.count(path)) continue;
        const std::string full = Files::getInstance()->fullPathForFilename(path);
        if (Files::getInstance()->isFileExist(full)) preloader_->add(path, full);
    }
}

size_t TextureCache::getPreloadedCount() const { return preloader_->count(); }

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* t = getTextureForKey(path)) return t;
    if (Bitmap preloaded = path.empty() ? Bitmap() : preloader_->take(path); !preloaded.empty()) {
        if (Texture2D* t = Texture2D::createWithBitmap(std::move(preloaded))) {
            t->path_ = path;
            textures_.emplace(path, t);
            return t;
        }
    }
    if (auto k = keptByPath_.find(path); k != keptByPath_.end()) {
        RefPtr<Texture2D> t = std::move(k->second->texture);
        keptBytes_ -= t->getPixelBytes();
        kept_.erase(k->second);
        keptByPath_.erase(k);
        return textures_.emplace(path, std::move(t)).first->second.get();
    }
    Texture2D* t = Texture2D::createWithFile(path);
    if (t) textures_.emplace(path, t);
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    // Emptied before any texture goes: a texture's destruction must find the cache consistent.
    auto old = std::move(textures_);
    textures_.clear();
    for (auto& [path, t] : old) {
        // (A path is never both cached and kept: addImage takes a kept one back first.)
        keptBytes_ += t->getPixelBytes();
        keptByPath_[path] = kept_.insert(kept_.end(), Kept{path, std::move(t)});
    }
    trimKept();
}

void TextureCache::trimKept() {
    while (!kept_.empty() && keptBytes_ > keptLimit_) {
        RefPtr<Texture2D> t = std::move(kept_.front().texture);  // goes once the lists agree
        keptBytes_ -= t->getPixelBytes();
        keptByPath_.erase(kept_.front().path);
        kept_.pop_front();
    }
}

void TextureCache::removeKeptImages() {
    preloader_->cancel();
    const size_t limit = keptLimit_;
    keptLimit_ = 0;
    trimKept();
    keptLimit_ = limit;
}

void TextureCache::setKeptBytesLimit(size_t bytes) {
    keptLimit_ = bytes;
    trimKept();
}

TextureCache::~TextureCache() {
    removeAllTextures();
    removeKeptImages();
}

}  // namespace engine
