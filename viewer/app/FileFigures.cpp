#include "FileFigures.h"

#include "InfoJson.h"
#include "ModelLoader.h"
#include "ModelReaderProcess.h"
#include "ModelReport.h"

#include <unistd.h>

#include <cstdio>
#include <new>

int PrintFigures(const TViewerOptions& options) {
    int status = 0;
    for (const std::string& file : options.Files) {
        std::string json;
        try {
            CheckModelFile(file);
            TModelReaderProcess reader(file, isatty(STDERR_FILENO) != 0, TReaderJob::Figures);
            json = InfoJson(file, options.Units, reader.WaitForFigures());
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
