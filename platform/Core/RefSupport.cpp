/*
 * Each destructor reports the dying object to one global hook, which SetDestroyedHook swaps,
 * returning the hook it replaces.
 */
#include "Core/RefSupport.h"

#include <utility>

namespace Core {
namespace {

RefSupport::DestroyedHook g_destroyedHook = nullptr;

}  // namespace

RefSupport::~RefSupport() {
    if (g_destroyedHook != nullptr) {
        g_destroyedHook(this);
    }
}

RefSupport::DestroyedHook RefSupport::SetDestroyedHook(DestroyedHook hook) {
    return std::exchange(g_destroyedHook, hook);
}

}  // namespace Core
