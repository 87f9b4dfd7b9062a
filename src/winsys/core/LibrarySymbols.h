// Functions of a library loaded at run time (dlopen), looked up into typed slots.
#pragma once

#include <dlfcn.h>

namespace winsys::core {

// Resolves one function into its slot; false where the library lacks it.
template <class Function>
bool Resolve(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

}  // namespace winsys::core
