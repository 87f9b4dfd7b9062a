// Reading a model in a process of its own, beside the viewer's start-up: assimp's readers crash on
// some damaged files (and its post-processing asserts), and a claim in a file's header can make them
// allocate without bound. The viewer then only says so, and meanwhile sets up its window and context.
#pragma once

#include "Model.h"

#include <string>
#include <sys/types.h>

class TModelReaderProcess {
public:
    // Starts reading path, a file that has passed CheckModelFile (which the reader does not repeat);
    // with showProgress, a read that takes over half a second shows its progress on stderr. Call it
    // while the process has one thread. With scalarProperty, the values of that vertex property are
    // read too (see SceneReading.h).
    TModelReaderProcess(const std::string& path, bool showProgress, const std::string& scalarProperty = {});
    // Stops a read that was not waited for.
    ~TModelReaderProcess();
    TModelReaderProcess(const TModelReaderProcess&) = delete;
    TModelReaderProcess& operator=(const TModelReaderProcess&) = delete;

    // The model, once read. Throws TLoadError with what went wrong, a crash of the reader included.
    TModel Wait();

private:
    pid_t child_ = -1;
    int transfer_ = -1;  // a memory file the reader writes the model (or its failure) into
};
