// KADRIX_API marks what the Kadrix library exports: the classes and functions of its installed headers.
// The library is built with hidden visibility, so everything else in it (the backends' internals among them)
// stays out of its symbol table.
#pragma once

#if defined(__GNUC__)
#define KADRIX_API __attribute__((visibility("default")))
#else
#define KADRIX_API
#endif
