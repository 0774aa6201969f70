#pragma once
// Images by file name. The size comes from the image in the asset folder when
// it exists there (read from its PNG header), else from the project's asset
// manifest, else a small stand-in size (logged once per name). A file there
// that is not a PNG image, or is larger than kMaxImageSide a side, is
// logged once and not used: its texture has no path, and the desktop draws
// its stand-in without decoding it. Nothing here ever fails: every name
// gets a texture.
#include <map>
#include <string>
#include <vector>

#include "geometry.h"
#include "ref.h"

namespace eng {

class Texture : public Ref {
public:
    const std::string& file() const { return file_; }
    const Size& size() const { return size_; }
    // Where the size came from.
    enum class Source { image_file, manifest, stand_in };
    Source source() const { return source_; }
    // Full path of the image file when one was found, else empty.
    const std::string& path() const { return path_; }

private:
    friend class TextureCache;
    Texture() = default;
    std::string file_;
    std::string path_;
    Size size_;
    Source source_ = Source::stand_in;
};

// Asset locations. The asset folder holds real files (images, sounds,
// particle definitions, fonts) by name; the manifest lists image sizes.
class Assets {
public:
    static Assets& instance();
    // Folders searched in order for a file by name.
    void set_search_paths(const std::vector<std::string>& folders);
    const std::vector<std::string>& search_paths() const { return paths_; }
    // Reads "name width height [shape ...]" lines; '#' starts a comment.
    // The columns after the height, when the first begins with a letter,
    // are how a host draws the image when it has no file (its stand-in):
    // kept as written, for the host to read. Returns false (and logs) when
    // the file cannot be read.
    bool load_manifest(const std::string& manifest_path);
    void clear_manifest() {
        manifest_.clear();
        shapes_.clear();
    }
    // Full path of a file found in the search paths, or empty. Names with a
    // path separator or ".." are never looked up outside the folders.
    std::string find(const std::string& name) const;
    bool manifest_size(const std::string& name, Size* out) const;
    // The manifest's shape columns for a name, single-spaced; empty when
    // it gives none.
    const std::string& manifest_shape(const std::string& name) const;
    // Width and height from a PNG file's header, whatever their size; false
    // when it is not a PNG. The game reads sizes through read_image_size.
    static bool read_png_size(const std::string& path, Size* out);
    // The same, false with why (for the log) also when a side is larger
    // than kMaxImageSide.
    static bool read_image_size(const std::string& path, Size* out, std::string* why);
    // Full path of an image found in the search paths that read_image_size
    // takes, with its size; empty when there is none, and a file there that
    // it does not take is reported as unreadable.
    std::string find_image(const std::string& name, Size* size = nullptr);
    // Logs "missing asset: NAME" the first time a name is reported.
    void report_missing(const std::string& name);
    // Logs "unreadable asset: NAME (WHY)" the first time a name is reported:
    // the file exists but its content is not what it should be.
    void report_unreadable(const std::string& name, const std::string& why);
    void reset();

private:
    std::vector<std::string> paths_;
    std::map<std::string, Size> manifest_;
    std::map<std::string, std::string> shapes_;
    std::vector<std::string> reported_;
    std::vector<std::string> unreadable_;
};

class TextureCache {
public:
    static TextureCache& instance();
    // Never null; the cache keeps the texture for its life.
    Texture* add_image(const std::string& file);
    void clear();

private:
    std::map<std::string, Texture*> textures_;
};

// The stand-in size of an image nobody knows.
constexpr float kStandInSide = 32.f;

// The largest side of an image the renderers take as a texture. A larger
// one could not be drawn, and decoding it could take gigabytes.
constexpr int kMaxImageSide = 16384;

}  // namespace eng
