/*
 * Keeps a process-wide table from integer handles to receiver pointers, plus one poster callback
 * that every delivery goes through. Registering hands out the next counter value as a handle,
 * unregistering erases it, and posting looks the handle up and calls the poster with its receiver.
 * All functions share one mutex-guarded registry.
 */
#include "tarn/MessagePost.h"

#include <mutex>
#include <unordered_map>

namespace tarn {

namespace {

struct Registry {
    std::mutex mutex;
    // Handles start at 1 and only increase, so a null handle is never issued and an unregistered
    // handle is not handed out again.
    std::uintptr_t nextId = 1;
    std::unordered_map<std::uintptr_t, void*> receivers;
    MessagePoster poster;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void SetMessagePoster(MessagePoster poster) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.poster = std::move(poster);
}

WindowHandle RegisterWindow(void* receiver) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const std::uintptr_t id = registry.nextId++;
    registry.receivers.emplace(id, receiver);
    return reinterpret_cast<WindowHandle>(id);
}

void UnregisterWindow(WindowHandle window) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.receivers.erase(reinterpret_cast<std::uintptr_t>(window));
}

bool IsWindowRegistered(WindowHandle window) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return window && registry.receivers.count(reinterpret_cast<std::uintptr_t>(window)) != 0;
}

bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    if (!window) return false;
    auto& registry = TheRegistry();
    // Delivery happens under the lock so that a window cannot unregister (and be destroyed)
    // between the look-up and the post; posters only queue, so the lock is held briefly.
    std::lock_guard lock(registry.mutex);
    const auto it = registry.receivers.find(reinterpret_cast<std::uintptr_t>(window));
    // Fails when the handle is unknown or no poster was set.
    if (it == registry.receivers.end() || !registry.poster) return false;
    // The poster runs with the mutex held, so calling any of these functions from inside it would
    // deadlock on the non-recursive lock.
    registry.poster(it->second, message, wParam, lParam);
    return true;
}

}  // namespace tarn
