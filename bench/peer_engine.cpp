// The peer scene drawn with our engine (see peer_scene.h): sprites in a scene run by the
// director, whose draw list our OpenGL ES 2 renderer draws into a window on the X display, as
// the game's window does.
#include <SDL.h>

#include <cstdio>

#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "peer_scene.h"

using namespace engine;

int main() {
    // A window on the X display, where SFML draws too, whatever driver the bench itself uses.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "peer_engine: %s\n", SDL_GetError());
        return 1;
    }
    // The game's window asks for OpenGL ES 2.0 (SFML's for desktop GL, on the same Mesa).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("peer-engine", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          peer::kWidth, peer::kHeight, SDL_WINDOW_OPENGL);
    std::unique_ptr<Renderer> renderer = window ? Renderer::createForWindow(window) : nullptr;
    if (!renderer || renderer->name() != "gles2") {
        std::fprintf(stderr, "peer_engine: no OpenGL ES 2 renderer in a window\n");
        return 1;
    }

    Director* director = Director::getInstance();
    GLView* view = GLView::createWithFrame("peer", {peer::kWidth, peer::kHeight});
    view->setDesignResolutionSize(peer::kWidth, peer::kHeight, ResolutionPolicy::ExactFit);
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop();

    Sprite* backdrop = Sprite::create();
    backdrop->setTexture(Texture::createWithPixels("background", peer::kWidth, peer::kHeight, peer::backgroundPixels()));
    backdrop->setPosition(peer::kWidth / 2.0f, peer::kHeight / 2.0f);
    scene->addChild(backdrop);
    Texture* disc = Texture::createWithPixels("disc", peer::kDisc, peer::kDisc, peer::discPixels());
    std::vector<Sprite*> sprites;
    for (int i = 0; i < peer::kSprites; ++i) {
        Sprite* s = Sprite::create();
        s->setTexture(disc);
        scene->addChild(s);
        sprites.push_back(s);
    }

    const int served = peer::serve([&](int frame) {
        for (int i = 0; i < peer::kSprites; ++i) {
            const peer::SpriteState st = peer::spriteAt(i, frame);
            Sprite* s = sprites[static_cast<std::size_t>(i)];
            s->setPosition(st.x, st.y);
            s->setRotation(st.rotation);
            s->setOpacity(st.alpha);
        }
        director->mainLoop();
        renderer->render(director->drawList(), director->getWinSize());
        renderer->finish();
    });
    renderer.reset();
    director->reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return served;
}
