/*
 * Prints the figures of each given file as JSON on stdout, in the order given, with the reading
 * done through a reader process. A file that fails is reported and skipped, so the others still
 * get their output.
 */
#include "FileFigures.h"

#include "InfoJson.h"
#include "ModelLoader.h"
#include "ModelReaderProcess.h"
#include "ModelReport.h"

#include <unistd.h>

#include <cstdio>
#include <new>

TMeshFigures FiguresInReader(const std::string& path, bool showProgress) {
    // Comes before the reader is made, so a file refused here starts none.
    CheckModelFile(path);
    TModelReaderProcess reader(path, showProgress, TReaderJob::Figures);
    return reader.WaitForFigures();
}

int PrintFigures(const TViewerOptions& options) {
    // Once 1 it stays 1, even if later files succeed.
    int status = 0;
    for (const std::string& file : options.Files) {
        std::string json;
        try {
            json = InfoJson(file, options.Units, FiguresInReader(file, isatty(STDERR_FILENO) != 0));
        } catch (const TLoadError& error) {
            ReportRefusal(file, error.what());
            status = 1;
            continue;
        } catch (const std::bad_alloc&) {
            ReportRefusal(file, "not enough memory to read it");
            status = 1;
            continue;
        }
        // Each object whole, as soon as it is known: a script reading the lines sees each file's at once.
        std::fwrite(json.data(), 1, json.size(), stdout);
        std::fflush(stdout);
    }
    return status;
}
