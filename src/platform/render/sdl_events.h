#pragma once
// The window's SDL events, handed to listeners once per frame. Meant only for the input and app
// modules, which read SDL events directly; everything else talks to the render service.

#include <SDL.h>

#include <functional>
#include <utility>
#include <vector>

namespace pavouk {

class SdlEventHub {
public:
    using Listener = std::function<void(const SDL_Event&)>;

    /// Adds a listener; returns its id for removeListener().
    int addListener(Listener listener) {
        listeners_.emplace_back(nextId_, std::move(listener));
        return nextId_++;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    /// Hands one event to every listener, in the order they were added.
    void dispatch(const SDL_Event& event) const {
        for (const auto& [id, listener] : listeners_) listener(event);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace pavouk
