// Reading a model in a process of its own, beside the viewer's start-up: assimp's readers crash on
// some damaged files (and its post-processing asserts), and a claim in a file's header can make them
// allocate without bound. The viewer then only says so, and meanwhile sets up its window and context.
#pragma once

#include "MeshFigures.h"
#include "Model.h"

#include <string>
#include <sys/types.h>

// What the reader hands over: the model to show, or the figures of kadrix-view --info (see
// FiguresTransfer.h).
enum class TReaderJob { Model, Figures };

class TModelReaderProcess {
public:
    // Starts reading path, a file that has passed CheckModelFile (which the reader does not repeat);
    // with showProgress, a read that takes over half a second shows its progress on stderr. Call it
    // while the process has one thread. With scalarProperty, the values of that vertex property are
    // read too (see SceneReading.h).
    TModelReaderProcess(const std::string& path, bool showProgress, TReaderJob job = TReaderJob::Model,
                        const std::string& scalarProperty = {});
    // Stops a read that was not waited for.
    ~TModelReaderProcess();
    TModelReaderProcess(const TModelReaderProcess&) = delete;
    TModelReaderProcess& operator=(const TModelReaderProcess&) = delete;

    // The model, once read. Throws TLoadError with what went wrong, a crash of the reader included.
    TModel Wait();
    // The figures, once found, for a reader started for them; throws as Wait does.
    TMeshFigures WaitForFigures();

private:
    // Waits for the reader's end; throws TLoadError where it did not hand over what it was started for.
    void AwaitReader();

    pid_t child_ = -1;
    int transfer_ = -1;  // a memory file the reader writes the model (or its failure) into
};
