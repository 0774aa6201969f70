#pragma once
#include <string>

#include "node.h"

namespace eng {

class Texture;

// An image node; anchored at its centre; content size is the image's size.
class Sprite : public Node {
public:
    static Sprite* create(const std::string& file);
    bool init() override { return true; }
    const char* kind() const override { return "sprite"; }
    void set_texture(Texture* texture);
    void set_texture(const std::string& file);
    Texture* texture() const { return texture_; }
    // The image file shown now.
    const std::string& image_file() const;

protected:
    Sprite() = default;
    ~Sprite() override;

private:
    Texture* texture_ = nullptr;
};

}  // namespace eng
