#include "texture_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "log.h"

namespace eng {
namespace {

bool is_regular_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Names come from game code and data files; none may reach outside the
// asset folders.
bool is_plain_name(const std::string& name) {
    if (name.empty()) return false;
    // The length 3 is given because the text holds a NUL, where the constructor would otherwise
    // stop.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

bool parse_dimension(const std::string& text, float* out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // end has to reach the end of the text, so 12px is refused while 12.5 passes. A NaN would slip
    // through both comparisons, so isfinite has to be asked.
    if (end == begin || *end != '\0' || !std::isfinite(v) || v <= 0.0 || v > 1e6) return false;
    *out = static_cast<float>(v);
    return true;
}

// Each byte is widened before the shift, since shifting a promoted int by 24 could reach its sign
// bit. The bytes 0, 0, 1, 0 give 256.
std::uint32_t big_endian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// The width and height a PNG file's header claims: the signature (8 bytes),
// then the first chunk, which must be IHDR: length (4), type (4), width (4),
// height (4), all big-endian. False when it is not a PNG or a side is 0.
bool read_png_header(const std::string& path, std::uint32_t* width, std::uint32_t* height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (!std::equal(kSignature, kSignature + 8, header)) return false;
    if (big_endian32(header + 8) != 13 || !std::equal(header + 12, header + 16, "IHDR")) return false;
    *width = big_endian32(header + 16);
    *height = big_endian32(header + 20);
    return *width != 0 && *height != 0;
}

}  // namespace

Assets& Assets::instance() {
    static Assets assets;
    return assets;
}

void Assets::set_search_paths(const std::vector<std::string>& folders) { paths_ = folders; }

// Adds to what earlier manifests gave. The line button.png 120 48 round corners # wide gives the
// size 120 x 48 and the shape "round corners". A bad line is skipped and the result is still true.
bool Assets::load_manifest(const std::string& manifest_path) {
    std::ifstream in(manifest_path);
    if (!in) {
        log_tag(kEngineLogTag, "asset manifest %s cannot be read", manifest_path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string body = line.substr(0, line.find('#'));
        std::istringstream fields(body);
        std::string name, width, height, word, shape;
        if (!(fields >> name)) continue;  // blank or comment only
        const bool dimensions = static_cast<bool>(fields >> width >> height);
        while (fields >> word) shape += (shape.empty() ? "" : " ") + word;
        // A number after the height is no shape: most likely a slip.
        const bool shape_ok = shape.empty() || std::isalpha(static_cast<unsigned char>(shape[0]));
        Size size;
        if (!dimensions || !shape_ok || !parse_dimension(width, &size.width) ||
            !parse_dimension(height, &size.height)) {
            log_tag(kEngineLogTag, "asset manifest %s:%d: bad line skipped: %s", manifest_path.c_str(), number,
                    line.c_str());
            continue;
        }
        // A later line for the same name replaces both size and shape; without the erase, a line
        // with no shape would leave the earlier one in force.
        manifest_[name] = size;
        if (shape.empty())
            shapes_.erase(name);
        else
            shapes_[name] = shape;
    }
    return true;
}

// Folders are tried in order and the first regular file wins, so an earlier folder overrides a
// later one. An empty result means not found, or a name that is refused.
std::string Assets::find(const std::string& name) const {
    if (!is_plain_name(name)) return std::string();
    for (const std::string& folder : paths_) {
        if (folder.empty()) continue;
        std::string path = folder;
        if (path.back() != '/') path += '/';
        path += name;
        if (is_regular_file(path)) return path;
    }
    return std::string();
}

bool Assets::manifest_size(const std::string& name, Size* out) const {
    auto it = manifest_.find(name);
    if (it == manifest_.end()) return false;
    if (out) *out = it->second;
    return true;
}

// Unlike read_image_size, this allows sides up to 2147483647 and gives no reason on failure. Sides
// above 16777216 may be rounded by the float.
bool Assets::read_png_size(const std::string& path, Size* out) {
    std::uint32_t w = 0, h = 0;
    if (!read_png_header(path, &w, &h) || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    if (out) *out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// out may be null, why may not; out is written only on success and why only on failure.
bool Assets::read_image_size(const std::string& path, Size* out, std::string* why) {
    std::uint32_t w = 0, h = 0;
    if (!read_png_header(path, &w, &h)) {
        *why = "not a PNG image";
        return false;
    }
    const std::uint32_t most = static_cast<std::uint32_t>(kMaxImageSide);
    if (w > most || h > most) {
        *why = std::to_string(w) + " x " + std::to_string(h) + ", larger than " + std::to_string(most) + " a side";
        return false;
    }
    if (out) *out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// An empty result stands for two cases: no such file, which is left to the caller to report, and a
// file that cannot be used, which is reported here.
std::string Assets::find_image(const std::string& name, Size* size) {
    const std::string path = find(name);
    if (path.empty()) return path;
    std::string why;
    if (!read_image_size(path, size, &why)) {
        report_unreadable(name, why);
        return std::string();
    }
    return path;
}

const std::string& Assets::manifest_shape(const std::string& name) const {
    static const std::string none;
    auto it = shapes_.find(name);
    return it == shapes_.end() ? none : it->second;
}

void Assets::report_missing(const std::string& name) {
    if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) return;
    reported_.push_back(name);
    log_tag(kEngineLogTag, "missing asset: %s", name.c_str());
}

void Assets::report_unreadable(const std::string& name, const std::string& why) {
    if (std::find(unreadable_.begin(), unreadable_.end(), name) != unreadable_.end()) return;
    unreadable_.push_back(name);
    log_tag(kEngineLogTag, "unreadable asset: %s (%s)", name.c_str(), why.c_str());
}

void Assets::reset() {
    paths_.clear();
    manifest_.clear();
    shapes_.clear();
    reported_.clear();
    unreadable_.clear();
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::add_image(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;

    Texture* texture = new Texture();
    texture->file_ = file;
    Assets& assets = Assets::instance();
    Size size;
    texture->path_ = assets.find_image(file, &size);
    if (!texture->path_.empty()) {
        texture->source_ = Texture::Source::image_file;
    } else if (assets.manifest_size(file, &size)) {
        texture->source_ = Texture::Source::manifest;
    } else {
        texture->source_ = Texture::Source::stand_in;
        size = Size(kStandInSide, kStandInSide);
        // A file that is there but cannot be used was reported already.
        if (assets.find(file).empty()) assets.report_missing(file);
    }
    texture->size_ = size;
    // The cache owns the texture's first reference.
    textures_[file] = texture;
    return texture;
}

void TextureCache::clear() {
    // Gives back the cache's reference to each texture; the map is then emptied so that add_image
    // cannot return a pointer the cache no longer holds.
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

}  // namespace eng
