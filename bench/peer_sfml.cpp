// The peer scene drawn with SFML (see peer_scene.h): one sf::Sprite per sprite, drawn into a
// window on the X display.
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <cstdio>

#include "peer_scene.h"

int main() {
    sf::RenderWindow window(sf::VideoMode(peer::kWidth, peer::kHeight), "peer-sfml");

    sf::Texture background, disc;
    background.create(peer::kWidth, peer::kHeight);
    background.update(peer::backgroundPixels().data());
    disc.create(peer::kDisc, peer::kDisc);
    disc.update(peer::discPixels().data());
    background.setSmooth(true);
    disc.setSmooth(true);

    sf::Sprite backdrop(background);
    std::vector<sf::Sprite> sprites(peer::kSprites, sf::Sprite(disc));
    for (sf::Sprite& s : sprites) s.setOrigin(peer::kDisc / 2.0f, peer::kDisc / 2.0f);

    return peer::serve([&](int frame) {
        for (int i = 0; i < peer::kSprites; ++i) {
            const peer::SpriteState st = peer::spriteAt(i, frame);
            sprites[static_cast<std::size_t>(i)].setPosition(st.x, peer::kHeight - st.y);  // y down
            sprites[static_cast<std::size_t>(i)].setRotation(st.rotation);
            sprites[static_cast<std::size_t>(i)].setColor(sf::Color(255, 255, 255, st.alpha));
        }
        window.clear(sf::Color::Black);
        window.draw(backdrop);
        for (const sf::Sprite& s : sprites) window.draw(s);
        // Reading a pixel back waits for the device to finish the frame.
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    });
}
