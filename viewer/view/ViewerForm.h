// The viewer's form: a view form that shows one model, framed, under a directional light.
#pragma once

#include "AmbientOcclusion.h"
#include "AnimationPlayer.h"
#include "ContactShadow.h"
#include "ClickOrDrag.h"
#include "Display.h"
#include "Framing.h"
#include "MeshFigures.h"
#include "MeshRenderer.h"
#include "Model.h"
#include "Picking.h"
#include "ScalarColouring.h"
#include "ScalarLegend.h"
#include "SectionDrawing.h"
#include "SectionPlane.h"
#include "ShadingOptions.h"
#include "StandardViews.h"
#include "EdgeSmoothing.h"
#include "TextOverlay.h"
#include "TurnMotion.h"

#include "kadrix/Kadrix.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TViewerForm : public TKadrix {
public:
    explicit TViewerForm(forms::TComponent* Owner);

    // Shows the model read from path: takes its parts into the context (the model keeps its counts),
    // frames it (unless keepView) and names it in the caption, with what follows the name (as the
    // file's place among those stepped through). A model with animations stands paused at the start
    // of SetAnimationStart's (with keepView, where the last one stood, as far as the model has that
    // clip), and the caption says which. The next frame shows it.
    void SetModel(TModel& model, const std::string& path, bool keepView = false, const std::string& suffix = "");
    // Shows no model, the caption naming the file and why.
    void ShowNoModel(const std::string& path, const std::string& why);
    // Draws the frame now.
    void Redraw() { RenderFrame(); }
    // The display toggles; the setter draws.
    const TDisplay& Display() const { return display_; }
    void SetDisplay(const TDisplay& display);
    // What the keys that step through files (Right and Page Down forward, Left and Page Up back) and
    // F5 (read the file again) call; nothing while they are empty.
    std::function<void(int by)> OnStep;
    std::function<void()> OnReload;
    // What F12 calls (the window's picture into a file); nothing while it is empty.
    std::function<void()> OnScreenshot;
    // The file of the model shown (or refused), as SetModel or ShowNoModel was given it.
    const std::string& ModelPath() const { return path_; }
    // The formats the viewer reads, as the About box (F1) lists them: asked for only when it shows,
    // since listing them sets up every reader assimp has.
    std::function<std::string()> Formats;
    // Which side of the model is up on the screen, whatever the file says (by default the file's own
    // where it records one, else +y); set it before SetModel.
    void SetUpAxis(std::optional<TUpAxis> up);
    // What the vertices are coloured by (--scalars), through which map, with a legend of the range;
    // none: the file's colours, a point cloud without any by height (without a legend). Set it before
    // SetModel.
    void SetScalars(const TScalarSource& source, TColourMap map);
    const TScalarSource& Scalars() const { return scalars_; }
    // The clip a model's animation starts at (numbered from 0; the first where none is asked for, or
    // where the model has not that one), and the time into it in seconds; set it before SetModel.
    void SetAnimationStart(std::optional<int> clip, double seconds);
    std::optional<int> AnimationAsked() const { return animationAsked_; }
    // The section that cuts the model (none by default), in the file's frame: C, [ and ] and Shift with
    // the wheel change it; the setter draws, and says where it is in the caption.
    const std::optional<TSectionPlane>& Section() const { return section_; }
    void SetSection(const std::optional<TSectionPlane>& section);
    // The model's box in the file's frame, which the section steps through.
    TFileBox FileBox() const;
    // Plays the animation from where it stands, or pauses it where it is (Space).
    void ToggleAnimation();
    bool AnimationPlaying() const { return player_.Playing(); }
    // The framed view, the first one of a model: a flat model face on, any other from above and in
    // front, turned to show its right side too (FirstViewAngles); from the distance and with the pans
    // at which what its bulk covers from there fills the client area up to a small margin, centred,
    // still. The viewer's turn of the model about its up axis belongs to the model, not to the view:
    // the angles of this view (and of --view) are the view form's from there.
    kadrix::TKadrixView FramedView() const;
    // The framed view of all of the model: stray vertices far out of its bulk too (the A key), by the
    // box that holds them all.
    kadrix::TKadrixView WholeView() const;
    // Puts the camera at the framed view, without drawing: a spin or a move under way stops.
    void FrameModel();
    // Keeps the model turning about the vertical axis.
    void Spin();
    // The navigation as the command line asks: by default the wheel zooms about the point under the
    // cursor and turned away zooms in, the spin goes by the clock and R moves back smoothly.
    void SetNavigation(bool zoomToCursor, bool wheelAwayZoomsIn, bool spinByClock, bool reducedMotion,
                       bool smoothScrolling);
    // Whether a large model is drawn from its light copy while the view moves and in its first frame
    // (the default), and whole once it has rested for 150 ms, or right after that first frame; a
    // frame at rest (and RenderPicture's) that would take beyond its budget drawn whole (see
    // DrawBudget.h) stays on the light copy, said once through OnNotice and in the caption. Off,
    // every frame is of the whole model, however long it takes.
    void SetLightCopies(bool on) { lightCopies_ = on; }
    // Whether a click picks a point of the model (the default); set it before SetModel. Off, the model
    // is not copied for it, as for a picture alone.
    void SetPicking(bool on) { picking_.Enabled = on; }
    // What the form says of the model shown, as a line's words: that it is drawn from its light copy
    // for its budget. Without it, the line goes to stderr as "kadrix-view: FILE: TEXT".
    std::function<void(const std::string& file, const std::string& text)> OnNotice;
    // The view as it is (framed, after SetModel) drawn into a width x height picture, off screen, with
    // antialiasing its edges smoothed by multisampling where the context can: red, green, blue (and,
    // with transparent, alpha: 0 where the background shows) of each pixel, the bottom row first.
    // Throws std::runtime_error where the context cannot draw off screen.
    std::vector<std::uint8_t> RenderPicture(int width, int height, bool transparent = false, bool antialiasing = true);

    // How the model is shaded where the context draws with shaders: the environment's light (the L key
    // toggles it), its environment prefiltered (null: the studio made in code), its background, the
    // exposure and the tone mapping, set before the first frame; and the effects, the ambient occlusion
    // (the O key) and the contact shadow on the ground (S), both off by default.
    void SetShading(const TShadingOptions& shading,
                    std::shared_ptr<const TPrefilteredEnvironment> environment = nullptr);
    const TShadingOptions& Shading() const { return renderer_.Shading; }

    // The information panel (the I key): shown or not, and the units its figures are in.
    void SetInfoPanel(bool shown, const std::string& units);
    // Finds the figures of the model file at path for the panel, once it shows: the viewer reads them
    // again, in the file's own coordinates (see FileFigures.h). Throws std::exception with why it
    // cannot. Without it, the panel figures the model as the form holds it (FigureModel), found as
    // each model is set.
    std::function<TMeshFigures(const std::string& path)> FiguresOf;
    // The panel's lines as they are laid over this frame, or none while it is hidden.
    std::vector<TOverlayText> InfoPanelTexts() const;
    // Text over the picture. Overlay() collects the lines to show in this frame; DrawScene draws them
    // last, over everything, in the window and in RenderPicture's pictures alike. A feature with text
    // to show appends its lines there with one call into its own code (as the standard views' do),
    // placed in the client area's pixels (ClientWidth() x ClientHeight(), y downwards) and laid out by
    // TextOverlay().LineHeight and TextWidth at TextScale(). Keep it cheap: it runs on every frame.
    std::vector<TOverlayText> Overlay() const;
    // The legend of the values the model is coloured by, laid out in the client area (no labels when
    // it is coloured by nothing, or by height by default).
    TLegendLayout Legend() const;
    const TTextOverlay& TextOverlay() const { return text_; }
    // The screen's dots per inch over 96 (2 on a screen or an output of scale 2).
    float TextScale() const;

    // A standard view (the keys 1, 3, 7, 9 and Ctrl with them), moved to as R moves and framed as R
    // frames; its name stands in the top left corner until the view moves on.
    void ShowStandardView(TStandardView view);
    // The projection: orthographic, or perspective (the default); the next frame shows it.
    void SetOrthographic(bool on);

    // Whether the edges of the pictures and of the window's frames are smoothed (TEdgeSmoothing.h), by
    // default; without, they fall on the pixels. The window's first frame of a model is drawn without,
    // and the smoothed one right after it, so that the model shows without waiting for the program.
    static bool SmoothEdges;

    // The colour a dark slate: red 42, green 46, blue 56.
    static constexpr TColor Background = 0x382E2A;

protected:
    void DrawScene() override;
    // kadrix-view's own: its name, version, formats and keys.
    void ShowAbout() override;
    // R brings back the framed view, 1, 3, 7, 9 (and Ctrl with them) the standard views, 5 switches the
    // projection, V prints the view on stdout, W, P, E, G and X toggle the display, Space plays or
    // pauses the animation and N goes on to the next, L toggles the environment's light, O the ambient
    // occlusion and S the contact shadow, C, [ and ] and Shift with the wheel cut a section
    // and move it, I shows the information panel, F11 fullscreen, F12 a picture of the window, H lists
    // the keys, and the keys of OnStep and OnReload; a left click (a press and release without a drag)
    // picks a point, Delete clears the picks; every message goes on to the view form.
    void WndProc(forms::TMessage& Message) override;

private:
    // Moves the camera to view as R does, the viewer's turn of the model to turn with it.
    void MoveTo(const kadrix::TKadrixView& view, float turn);
    // The radius of the sphere about the centre that holds every vertex, stray ones too.
    float WholeReach() const;
    // Smooths the edges of what the frame has drawn so far, where they are to be.
    void SmoothFrame();
    void DrawGrid() const;
    void DrawFileAxes() const;
    void ShowKeys();
    // Puts the moving parts where the animation is now, and says in the caption which one it is.
    void PoseAnimation();
    void ShowCaption();
    // The figures of the model shown, where the panel shows and they are not found yet.
    void FindFigures();
    // The model's first view and what it covers from there, from its parts' points (SetModel's).
    void FindFirstView(const TModel& model);
    // Starts the timer that draws the animation while it plays (and moves), or stops it.
    void DriveAnimation();
    // After the player was started, paused or moved on: the timer, the pose, the caption and a frame.
    void ShowPlayerChange();

    TMeshRenderer renderer_;
    // The information panel, the file shown and its figures once found, or why they cannot be.
    bool infoPanel_ = false;
    std::string units_ = "units";
    std::optional<TMeshFigures> figures_;
    std::string figuresFailure_;
    TDisplay display_;
    double radius_ = 1;               // the model's, in the file's units
    std::array<double, 3> centre_{};  // the file's point at the model's centre
    bool lightCopies_ = true;
    std::string path_;                             // the file of the model shown
    bool budgetCaption_ = false;                   // the caption says a frame at rest is of the light copy
    bool picture_ = false;                         // RenderPicture's frame is drawing
    bool transparent_ = false;                     // of a picture with a transparent background
    std::optional<kadrix::TKadrixView> lastView_;  // the last frame's view
    bool lastLight_ = false;                       // whether the last frame was drawn from the light copies
    bool lastUnsmoothed_ = false;                  // whether it was left unsmoothed, as the view moved
    forms::TTimer* restTimer_ = nullptr;           // draws the whole model, smoothed, once the view has come to rest
    TBox box_{{-1, -1, -1}, {1, 1, 1}};            // the model's, in the unit sphere, before it is turned up
    TBox whole_{{-1, -1, -1}, {1, 1, 1}};          // of every vertex, stray ones too
    std::optional<TUpAxis> askedUp_;
    TRotation up_ = UpRotation({});
    // The model's first view, and what its bulk and the box of all of it cover from there.
    TViewAngles firstView_;
    TFootprint footprint_, wholeFootprint_;
    // The viewer's turn of the model: firstView_.Turn but for the views from above and below.
    TTurnMotion turn_;
    // The text over the picture, and the name of the view a standard view's key moved to ("" for the
    // projection's name alone, after 5), shown while the camera is on its way there or stands there.
    TTextOverlay text_;
    TEdgeSmoothing smoothing_;
    bool pictureSmoothed_ = false;          // RenderPicture's frame is smoothed by its pixels
    bool shownUnsmoothed_ = false;          // a frame of a model has been drawn in the window, unsmoothed
    forms::TTimer* smoothTimer_ = nullptr;  // draws that first frame again, smoothed
    std::optional<std::string> viewLabel_;
    kadrix::TKadrixView labelledView_;
    std::string caption_;  // the model's, without what it says of the animation
    // The model's animation, the clip asked for and where it starts, which plays and where, the node
    // transforms of its pose, and the 10 ms timer that draws it while it plays.
    std::shared_ptr<const TModelAnimation> animation_;
    std::optional<int> animationAsked_;
    double animationStart_ = 0;
    TAnimationPlayer player_;
    std::vector<TAffine> pose_;
    forms::TTimer* animationTimer_ = nullptr;
    // The points picked on the model, and whether the left button's press is a click so far.
    TPicking picking_;
    TClickOrDrag click_;
    // The section, its drawing, and the part of a notch of Shift and the wheel not yet stepped.
    std::optional<TSectionPlane> section_;
    TSectionDrawing sectionDrawing_;
    int sectionWheel_ = 0;
    // Colouring by values: what by, through which map, and the range and name the legend shows.
    TScalarSource scalars_;
    TColourMap colourMap_ = TColourMap::Viridis;
    TScalarRange scalarRange_;
    std::string scalarName_;
    // The shading asked for, and the effects it switches on, made when first drawn.
    TAmbientOcclusion ambientOcclusion_;
    TContactShadow contactShadow_;
};
