/*
 * Gives out a counter's values as handles and maps them back to EGL contexts, which the table owns
 * until Destroy or the destructor ends them. The display therefore has to stay initialised for as
 * long as the table lives.
 */
#include "EglContextTable.h"

#include "EglContexts.h"

namespace winsys::egl {

ContextTable::~ContextTable() {
    for (auto& [handle, context] : contexts_) eglDestroyContext(display_, context);
}

HGLRC ContextTable::Create(EGLConfig config) {
    EGLContext context = CreateContext(display_, config);
    if (context == EGL_NO_CONTEXT) return nullptr;
    // The counter starts at 1 and only goes up, so a new handle is not null and a stale one does
    // not come to name a later context.
    auto handle = reinterpret_cast<HGLRC>(next_++);
    contexts_[handle] = context;
    return handle;
}

EGLContext ContextTable::Find(HGLRC context) const {
    auto found = contexts_.find(context);
    return found == contexts_.end() ? EGL_NO_CONTEXT : found->second;
}

bool ContextTable::Destroy(HGLRC context) {
    auto found = contexts_.find(context);
    if (context == nullptr || found == contexts_.end()) return false;
    eglDestroyContext(display_, found->second);
    contexts_.erase(found);
    return true;
}

}  // namespace winsys::egl
