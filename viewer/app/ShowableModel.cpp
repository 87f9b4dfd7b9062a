/*
 * Lets a model through only after two checks, each giving a reason or an empty text; warnings come
 * last, so a model turned down has none reported.
 */
#include "ShowableModel.h"

#include "AnimationPlayer.h"
#include "FatalSignals.h"
#include "LoadError.h"
#include "ModelReport.h"
#include "Visibility.h"

TModel WaitForShowableModel(TModelReaderProcess& reader, const std::string& file, std::optional<int> animation) {
    SetFatalSignalActivity("reading it");
    TModel model = reader.Wait();
    if (const std::string why = WhyNothingShows(model); !why.empty()) throw TLoadError(why);
    if (const std::string why = MissingAnimation(ClipsOf(model), animation); !why.empty()) throw TLoadError(why);
    ReportWarnings(file, model);
    return model;
}
