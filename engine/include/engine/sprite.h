// A node that shows a picture.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

class Sprite : public Node {
public:
    // A sprite of the picture `file`; its content size is the picture's. A missing picture
    // gives an empty sprite of size 0 (the cache logs it) and never null.
    static Sprite* create(const std::string& file);
    // A sprite with no picture.
    static Sprite* create();

    // Shows the picture `file` instead: the texture and the content size become the new
    // picture's; position, anchor, scale, rotation, mirroring, opacity and tag stay.
    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The file name the sprite was last given (also when it failed to load).
    const std::string& getPictureFile() const { return file_; }

    // Mirroring flips the picture inside its rect; the bounding box does not change.
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(DrawList& list, const AffineTransform& world, float globalZ) override;

protected:
    Sprite();
    template <class T, class... Args>
    friend T* create(Args&&... args);

private:
    RefPtr<Texture> texture_;
    std::string file_;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
