// The viewer's form: a view form that shows one model, framed, under a directional light.
#pragma once

#include "Framing.h"
#include "MeshRenderer.h"
#include "Model.h"

#include "kadrix/Kadrix.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TViewerForm : public TKadrix {
public:
    explicit TViewerForm(forms::TComponent* Owner);

    // Shows the model read from path: takes its parts into the context (the model keeps its counts),
    // frames it and names it in the caption. The next frame shows it.
    void SetModel(TModel& model, const std::string& path);
    // The framed view: straight on, from the distance at which the model fills the client area, still.
    TKadrixView FramedView() const;
    // Puts the camera at the framed view, without drawing.
    void FrameModel();
    // Keeps the model turning about the vertical axis.
    void Spin();
    // The navigation as the command line asks: by default the wheel zooms about the point under the
    // cursor, the spin goes by the clock and R moves back smoothly.
    void SetNavigation(bool zoomToCursor, bool spinByClock, bool reducedMotion, bool smoothScrolling);
    // Whether a large model is drawn from its light copy while the view moves (the default), and in
    // whole one frame after it stops; every picture at rest, and every RenderPicture, is of the
    // whole model either way.
    void SetLightCopies(bool on) { lightCopies_ = on; }
    // The view as it is (framed, after SetModel) drawn into a width x height picture, off screen: red,
    // green, blue of each pixel, the bottom row first. Throws std::runtime_error where the context
    // cannot draw off screen.
    std::vector<std::uint8_t> RenderPicture(int width, int height);

protected:
    void DrawScene() override;
    // R brings back the framed view, V prints the view on stdout; every message goes on to the view form.
    void WndProc(forms::TMessage& Message) override;

private:
    TMeshRenderer renderer_;
    bool lightCopies_ = true;
    bool picture_ = false;                  // RenderPicture's frame is drawing
    std::optional<TKadrixView> lastView_;   // the last frame's view
    bool lastLight_ = false;                // whether the last frame was drawn from the light copies
    forms::TTimer* restTimer_ = nullptr;    // draws the whole model once the view has come to rest
    TBox box_{{-1, -1, -1}, {1, 1, 1}};  // the model's, in the unit sphere
};
