/*
 * Shows one cached image as a node; the sprite holds its own reference to the texture and takes
 * over the image's size.
 */
#include "sprite.h"

#include "texture_cache.h"

namespace eng {

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (!sprite) return nullptr;
    sprite->set_anchor_point(Vec2(0.5f, 0.5f));
    sprite->set_texture(file);
    if (!sprite->init()) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

void Sprite::set_texture(Texture* texture) {
    // Setting the texture already shown leaves its reference count and the content size alone.
    if (texture == texture_) return;
    // Retained, so a sprite outlives a cleared cache safely.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    // Null removes the image but keeps the last content size.
    if (texture_) set_content_size(texture_->size());
}

void Sprite::set_texture(const std::string& file) { set_texture(TextureCache::instance().add_image(file)); }

const std::string& Sprite::image_file() const {
    static const std::string kNone;
    return texture_ ? texture_->file() : kNone;
}

}  // namespace eng
