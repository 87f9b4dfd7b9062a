// libFuzzer target: arbitrary sequences of messages, inertia ticks and property writes sent to one view
// form on a real X server (run it under tests/common/run-with-xvfb.sh), checking after each record
// that the camera and the light stay within what the view form promises.
#include "FuzzView.h"
#include "QuietWindowSystem.h"
#include "Require.h"
#include "ViewRecords.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Made once and kept to the end of the process: a new window with its GLX context for every input
// makes a run ten times as long, and Reset brings back all the state the view form's behaviour
// depends on.
QuietWindowSystem* quiet = nullptr;
FuzzView* view = nullptr;

std::string Value(const char* name, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s=%.9g", name, static_cast<double>(value));
    return text;
}

void Apply(const ViewRecord& record) {
    switch (record.What) {
    case ViewRecord::Kind::Message: view->Send(record.Msg, record.WParam, record.LParam); break;
    case ViewRecord::Kind::Tick: view->InertiaStep(nullptr); break;
    case ViewRecord::Kind::RotationSpeed:
        view->SetRotationSpeed(record.Floats[0], record.Floats[1], record.Floats[2]);
        break;
    case ViewRecord::Kind::AmbientLight: view->SetNatezenieSwiatlaOtoczenia(record.Floats[0]); break;
    case ViewRecord::Kind::Background: view->SetKolorTla(record.Integer); break;
    case ViewRecord::Kind::InfoInCaption: view->InfoInCaption = record.Flag; break;
    }
}

// speedsFromWriter: SetRotationSpeed stored speeds that no tick has taken up yet; those may be
// anything, and the next tick drops the ones that are not finite.
void CheckView(bool speedsFromWriter) {
    const float r = view->CameraR;
    Require(std::isfinite(r) && r > 0, "the camera distance stays finite and positive: " + Value("CameraR", r));
    for (auto [name, value] : {std::pair{"CameraPhi", view->CameraPhi},
                               {"CameraTheta", view->CameraTheta},
                               {"DragPhi", view->DragPhi},
                               {"DragTheta", view->DragTheta},
                               {"PanX", view->PanX},
                               {"PanY", view->PanY},
                               {"DragPanX", view->DragPanX},
                               {"DragPanY", view->DragPanY}}) {
        Require(std::isfinite(value), std::string("the camera stays finite: ") + Value(name, value));
    }
    if (!speedsFromWriter) {
        Require(std::isfinite(view->SpeedPhi) && std::isfinite(view->SpeedTheta),
                "messages and ticks leave finite speeds: " + Value("SpeedPhi", view->SpeedPhi) + " " +
                    Value("SpeedTheta", view->SpeedTheta));
    }
    const float ambient = view->NatezenieSwiatlaOtoczenia();
    Require(ambient >= 0 && ambient <= 1, "the ambient light stays within [0, 1]: " + Value("ambient", ambient));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    try {
        quiet = new QuietWindowSystem(winsys::Connect());
        winsys::Install(quiet);
    } catch (const winsys::DisplayUnavailable& error) {
        std::fprintf(stderr,
                     "fuzz_view_messages needs an X server with GLX, e.g. under "
                     "tests/common/run-with-xvfb.sh: %s\n",
                     error.what());
        std::exit(2);
    }
    view = new FuzzView();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    view->Reset();
    ViewRecordReader reader(data, size);
    bool speedsFromWriter = false;
    while (const std::optional<ViewRecord> record = reader.Next()) {
        Apply(*record);
        if (record->What == ViewRecord::Kind::RotationSpeed) speedsFromWriter = true;
        if (record->What == ViewRecord::Kind::Tick) speedsFromWriter = false;
        CheckView(speedsFromWriter);
    }
    return 0;
}
