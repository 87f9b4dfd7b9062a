#include "ViewerForm.h"

#include "AnimationPose.h"
#include "Caption.h"
#include "InfoPanel.h"
#include "Keyframes.h"
#include "OffscreenTarget.h"
#include "PrintableText.h"
#include "RecolouredModel.h"
#include "ScalarLegend.h"

#include "kadrix/forms/Application.h"

#include <GL/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

namespace {

// A light from above left of the eye that stays there while the model turns. Ambient and diffuse
// add up to at most 0.9 of a colour, so that a white model never saturates; a soft highlight tops
// the faces turned to the light.
constexpr float AmbientLight = 0.25f;
constexpr GLfloat LightDiffuse = 0.65f;
constexpr GLfloat Highlight = 0.1f;
constexpr GLfloat Shininess = 24;
constexpr float SpinSpeed = 3;  // degrees per 100 ms
constexpr unsigned ResetMilliseconds = 300;
// A view that has not moved for this long is at rest: its next frame draws the whole model. Longer
// than the gaps between the pointer's moves in a drag, so that a drag is drawn light to its end.
constexpr unsigned RestMilliseconds = 150;
// How long after a model's first frame in the window its smoothed frame is drawn.
constexpr unsigned SmoothingMilliseconds = 100;
// Where the context cannot smooth edges by its pixels, a picture's are by samples.
constexpr int PictureSamples = 4;
// How often a playing animation is drawn, at most.
constexpr unsigned AnimationMilliseconds = 10;

// The description that asks for samples a pixel (none for 0 or 1) and a stencil buffer for a section's
// caps: set before the view form chooses its window's format, not after, which would make its window
// and context twice. Valid until the next call.
const forms::EmbeddedFormDescription* Multisampled(int samples) {
    static std::string text;
    static forms::EmbeddedFormDescription description{"kadrix-view", nullptr};
    text = "object ViewerForm: TKadrix\n  StencilBits = 8\n" +
           (samples > 1 ? "  Multisampling = " + std::to_string(samples) + "\n" : std::string()) + "end\n";
    description.Text = text.c_str();
    return &description;
}

}  // namespace

bool TViewerForm::SmoothEdges = true;

TViewerForm::TViewerForm(forms::TComponent* Owner) : TKadrix(Owner, Multisampled(0), &TKadrix::Class()) {
    ShowAxes = false;
    // Drags are lengths of the hand's movement, and the window is as large on a screen of any
    // resolution: 870x500 pixels at 96 dots per inch.
    PhysicalDragDistances = true;
    const int dpi = forms::Screen->PixelsPerInch();
    SetClientWidth(forms::MulDiv(870, dpi, 96));
    SetClientHeight(forms::MulDiv(500, dpi, 96));
    picking_.Scale = static_cast<float>(dpi) / 96;
    // The light's position is given in eye coordinates. Both faces are lit, as open surfaces show
    // their inner side.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat direction[4] = {-0.3f, 0.4f, 1.0f, 0.0f};
    // The shader path's headlight from the same side.
    const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + 1.0f);
    renderer_.HeadlightDirection = {direction[0] / length, direction[1] / length, direction[2] / length};
    const GLfloat diffuse[4] = {LightDiffuse, LightDiffuse, LightDiffuse, 1.0f};
    const GLfloat specular[4] = {Highlight, Highlight, Highlight, 1.0f};
    const GLfloat white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, Shininess);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    SetNatezenieSwiatlaOtoczenia(AmbientLight);
    SetKolorTla(Background);
    restTimer_ = new forms::TTimer(this);
    restTimer_->SetEnabled(false);
    restTimer_->SetInterval(RestMilliseconds);
    restTimer_->SetOnTimer([this](forms::TObject*) {
        restTimer_->SetEnabled(false);
        // The view is where the last frame left it: the whole model, its edges smoothed.
        if (lastLight_ || lastUnsmoothed_) RenderFrame();
    });
    smoothTimer_ = new forms::TTimer(this);
    smoothTimer_->SetEnabled(false);
    // Once the first frame has shown: the window maps after the frames drawn as it is shown, and the
    // smoothed frame's program (compiled by Mesa's software renderer at its first use, some 25 ms)
    // would otherwise come before it.
    smoothTimer_->SetInterval(SmoothingMilliseconds);
    smoothTimer_->SetOnTimer([this](forms::TObject*) {
        smoothTimer_->SetEnabled(false);
        RenderFrame();
        // Compiling the shaders (Mesa's software renderer compiles them with LLVM) and prefiltering the
        // environment leave megabytes of the heap free but kept: given back once the model shows.
        malloc_trim(0);
    });
    renderer_.OnBudget = [this](const std::string& text) {
        if (OnNotice)
            OnNotice(path_, text);
        else
            std::fputs(("kadrix-view: " + PrintableText(path_) + ": " + PrintableText(text) + "\n").c_str(), stderr);
    };
    animationTimer_ = new forms::TTimer(this);
    animationTimer_->SetEnabled(false);
    animationTimer_->SetInterval(AnimationMilliseconds);
    animationTimer_->SetOnTimer([this](forms::TObject*) {
        PoseAnimation();
        RenderFrame();
    });
}

void TViewerForm::SetModel(TModel& model, const std::string& path, bool keepView, const std::string& suffix) {
    // The model's vertices are in the unit sphere about the origin.
    SceneRadius = 1;
    box_ = {model.BoxLow, model.BoxHigh};
    whole_ = {model.WholeLow, model.WholeHigh};
    const TUpAxis filesUp = model.UpAxis >= 0 ? TUpAxis{model.UpAxis, model.UpSign} : TUpAxis{};
    up_ = UpRotation(askedUp_.value_or(filesUp));
    const TScalarSource scalars = scalars_.Kind == TScalarSource::TKind::None && ColouredByDefault(model)
                                      ? ParseScalarSource("height")
                                      : scalars_;
    scalarName_ = ScalarName(scalars);
    scalarRange_ = ColourByValues(model, scalars, colourMap_, {model.Centre, model.Radius, up_[1]});
    // A point cloud's heights unasked are a look, not a measure: no legend over it (nor over its
    // thumbnail).
    if (scalars_.Kind == TScalarSource::TKind::None) scalarRange_ = {};
    FindFirstView(model);
    radius_ = model.Radius;
    centre_ = model.Centre;
    // A clip kept on a reload goes on from where it was.
    const std::size_t clips = model.Animation ? model.Animation->Clips.size() : 0;
    const bool keepClip = keepView && animation_ && player_.Clip() < clips;
    const TAnimationPlayer::TClock::time_point now = TAnimationPlayer::TClock::now();
    const std::size_t clip = keepClip ? player_.Clip() : static_cast<std::size_t>(animationAsked_.value_or(0));
    const double seconds = keepClip ? player_.Seconds(now) : animationStart_;
    const bool playing = keepClip && player_.Playing();
    animation_ = model.Animation;
    player_.Start(clips, clip, seconds);
    if (playing) player_.Toggle(now);
    DriveAnimation();
    picking_.Take(model, &renderer_);  // asks the renderer for the model at the first pick
    path_ = path;
    figures_.reset();
    figuresFailure_.clear();
    // Without a reader of the file's own figures, those of the parts: before the upload, which gives
    // their arrays back.
    try {
        if (!FiguresOf) figures_ = FigureModel(model);
    } catch (const std::bad_alloc&) {
        figuresFailure_ = "not enough memory to find them";  // the model is shown all the same
    }
    renderer_.Upload(model);
    contactShadow_.Forget();
    PoseAnimation();
    budgetCaption_ = false;
    caption_ = ModelCaption(path, model) + suffix;
    ShowCaption();
    if (!keepView) FrameModel();
}

void TViewerForm::ShowNoModel(const std::string& path, const std::string& why) {
    TModel none;
    picking_.Take(none);
    // The panel of a file that shows nothing says why.
    path_ = path;
    figures_.reset();
    figuresFailure_ = why;
    renderer_.Upload(none);
    contactShadow_.Forget();
    budgetCaption_ = false;
    animation_.reset();
    player_.Start(0, 0, 0);
    DriveAnimation();
    SetCaption(RefusalCaption(path, why));
}

void TViewerForm::SetUpAxis(std::optional<TUpAxis> up) {
    askedUp_ = up;
    up_ = UpRotation(up.value_or(TUpAxis{}));
}

void TViewerForm::SetScalars(const TScalarSource& source, TColourMap map) {
    scalars_ = source;
    colourMap_ = map;
}

void TViewerForm::SetAnimationStart(std::optional<int> clip, double seconds) {
    animationAsked_ = clip;
    animationStart_ = seconds;
}

void TViewerForm::PoseAnimation() {
    if (!animation_ || player_.Clip() >= animation_->Clips.size()) return;
    const TClip& clip = animation_->Clips[player_.Clip()];
    PoseNodes(*animation_, &clip, LoopedTime(player_.Seconds(TAnimationPlayer::TClock::now()), clip.Duration), pose_);
    renderer_.Pose(pose_);
    contactShadow_.Forget();
}

void TViewerForm::ShowCaption() {
    const std::string animation =
        player_.Clips() > 0 ? AnimationCaption(player_, PrintableText(animation_->Clips[player_.Clip()].Name)) : "";
    SetCaption(caption_ + (budgetCaption_ ? " \u2014 light copy" : "") +
               (animation.empty() ? "" : " \u2014 " + animation) +
               (section_ ? " \u2014 " + SectionText(*section_, FileBox(), "") : ""));
}

TFileBox TViewerForm::FileBox() const {
    TFileBox box;
    for (std::size_t i = 0; i < 3; ++i) {
        box.Low[i] = centre_[i] + radius_ * box_.Low[i];
        box.High[i] = centre_[i] + radius_ * box_.High[i];
    }
    return box;
}

void TViewerForm::SetSection(const std::optional<TSectionPlane>& section) {
    section_ = section;
    ShowCaption();
    RenderFrame();
}

void TViewerForm::DriveAnimation() {
    // A clip of a single pose shows it from the first frame on: nothing to draw again.
    animationTimer_->SetEnabled(player_.Playing() && animation_ && player_.Clip() < animation_->Clips.size() &&
                                animation_->Clips[player_.Clip()].Duration > 0);
}

void TViewerForm::ToggleAnimation() {
    if (player_.Clips() == 0) return;
    player_.Toggle(TAnimationPlayer::TClock::now());
    ShowPlayerChange();
}

void TViewerForm::ShowPlayerChange() {
    DriveAnimation();
    PoseAnimation();
    ShowCaption();
    RenderFrame();
}

void TViewerForm::FindFirstView(const TModel& model) {
    // Before the renderer takes the parts over: their points are read here, once.
    firstView_ = FirstViewAngles(Rotated(box_, up_));
    const TMatrix3 toEye = EyeRotation(firstView_, up_);
    footprint_ = TFootprint(toEye);
    if (model.Storage)
        for (const TPartView& part : model.Storage->Parts()) {
            if (part.LightFor >= 0) continue;  // a light copy covers no more than its part
            // A moving part is where its animation puts it, anywhere in the box of its poses.
            if (part.Motion)
                footprint_.AddCorners(box_);
            else
                footprint_.Add(part.Positions, part.Vertices, box_);
        }
    if (footprint_.Empty()) footprint_.AddCorners(box_);
    wholeFootprint_ = TFootprint(toEye);
    wholeFootprint_.AddCorners(whole_);
}

kadrix::TKadrixView TViewerForm::FramedView() const {
    kadrix::TKadrixView framed;
    const TFit fit = Orthographic ? footprint_.FitParallel(ClientWidth(), ClientHeight())
                                  : footprint_.Fit(ClientWidth(), ClientHeight());
    framed.CameraR = fit.Distance;
    framed.PanX = fit.PanX;
    framed.PanY = fit.PanY;
    framed.CameraPhi = firstView_.Phi;
    framed.CameraTheta = firstView_.Theta;
    return framed;
}

float TViewerForm::WholeReach() const {
    double reach = 1;  // the sphere about the centre that holds every corner of the whole box
    for (int corner = 0; corner < 8; ++corner) {
        double squared = 0;
        for (int i = 0; i < 3; ++i) {
            const double x = (corner >> i & 1) ? whole_.High[i] : whole_.Low[i];
            squared += x * x;
        }
        reach = std::max(reach, std::sqrt(squared));
    }
    return static_cast<float>(reach);
}

kadrix::TKadrixView TViewerForm::WholeView() const {
    kadrix::TKadrixView whole = FramedView();
    const TFit fit = Orthographic ? wholeFootprint_.FitParallel(ClientWidth(), ClientHeight())
                                  : wholeFootprint_.Fit(ClientWidth(), ClientHeight());
    whole.CameraR = fit.Distance;
    whole.PanX = fit.PanX;
    whole.PanY = fit.PanY;
    return whole;
}

void TViewerForm::FrameModel() {
    SetViewWithoutDrawing(FramedView());
    turn_.Set(firstView_.Turn);
}

void TViewerForm::MoveTo(const kadrix::TKadrixView& view, float turn) {
    turn_.Start(turn, view, ResetMilliseconds, ReduceMotion, TTurnMotion::TClock::now(), Animating(), View());
    AnimateTo(view, ResetMilliseconds);
}

void TViewerForm::ShowStandardView(TStandardView view) {
    const TStandardViewPlace place = PlaceStandardView(view, turn_.Target(), up_, box_, firstView_, footprint_,
                                                       ClientWidth(), ClientHeight(), Orthographic);
    SceneRadius = 1;
    viewLabel_ = StandardViewName(view);
    labelledView_ = place.Camera;
    MoveTo(place.Camera, place.Angles.Turn);
}

void TViewerForm::SetOrthographic(bool on) {
    Orthographic = on;
    RenderFrame();
}

float TViewerForm::TextScale() const { return static_cast<float>(forms::Screen->PixelsPerInch()) / 96.0f; }

std::vector<TOverlayText> TViewerForm::Overlay() const {
    // The view's name while the camera is on its way there or stands there.
    kadrix::TKadrixView view = View();
    view.SpeedPhi = view.SpeedTheta = 0;
    const float scale = TextScale();
    std::vector<TOverlayText> texts = InfoPanelTexts();
    if (viewLabel_ && (Animating() || view == labelledView_)) {
        TOverlayText label = ViewLabel(*viewLabel_, Orthographic, scale);
        // Below the information panel, which has the same corner.
        if (!texts.empty()) label.Y = texts.back().Y + text_.LineHeight(scale) + label.Y;
        texts.push_back(std::move(label));
    }
    for (TOverlayText& label : picking_.Labels(text_.LineHeight(scale), scale)) texts.push_back(std::move(label));
    for (TOverlayText& line : SectionOverlay(section_, FileBox(), units_, scale, ClientWidth(), ClientHeight()))
        texts.push_back(std::move(line));
    for (TOverlayText& label : Legend().Labels) texts.push_back(std::move(label));
    return texts;
}

TLegendLayout TViewerForm::Legend() const {
    const float scale = TextScale();
    return LayoutLegend(scalarName_, scalarRange_, ClientWidth(), ClientHeight(), scale, text_.LineHeight(scale));
}

void TViewerForm::Spin() { SetRotationSpeed(SpinSpeed, 0, 0); }

void TViewerForm::SetNavigation(bool zoomToCursor, bool wheelAwayZoomsIn, bool spinByClock, bool reducedMotion,
                                bool smoothScrolling) {
    ZoomToCursor = zoomToCursor;
    WheelAwayZoomsIn = wheelAwayZoomsIn;
    SmoothScrolling = smoothScrolling;
    InertiaByClock = spinByClock;
    ReduceMotion = reducedMotion;
}

std::vector<std::uint8_t> TViewerForm::RenderPicture(int width, int height, bool transparent, bool antialiasing) {
    // Asked only where it differs: a window asked for its own size would be taken out of its
    // maximised or fullscreen state by some window managers (F12's picture is of the window as it is).
    if (width != ClientWidth() || height != ClientHeight()) {
        SetClientWidth(width);
        SetClientHeight(height);
    }
    // Smoothed by its pixels, or where the context cannot, by samples.
    pictureSmoothed_ = antialiasing && TEdgeSmoothing::Available();
    TOffscreenTarget target(width, height, antialiasing && !pictureSmoothed_ ? PictureSamples : 1);
    SetupProjection();
    // Transparent: the background is cleared to black of no opacity, so that the samples averaged at
    // the model's edges carry the model's colour times their coverage, which the alpha then undoes.
    const TColor background = KolorTla();
    if (transparent) FKolorTla = 0;
    transparent_ = transparent;
    // One frame, of the whole model: drawing a large model takes long on a software renderer.
    picture_ = true;
    RenderFrame();
    picture_ = false;
    transparent_ = false;
    FKolorTla = background;
    glFinish();
    std::vector<std::uint8_t> pixels = target.ReadPixels(transparent ? 4 : 3);
    if (transparent)
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            const unsigned alpha = pixels[i + 3];
            if (alpha == 0 || alpha == 255) continue;
            for (int c = 0; c < 3; ++c)
                pixels[i + c] = static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + alpha / 2) / alpha));
        }
    return pixels;
}

void TViewerForm::SetInfoPanel(bool shown, const std::string& units) {
    infoPanel_ = shown;
    units_ = units;
}

void TViewerForm::FindFigures() {
    if (!infoPanel_ || figures_ || !figuresFailure_.empty() || !FiguresOf || path_.empty()) return;
    try {
        figures_ = FiguresOf(path_);
    } catch (const std::exception& error) {
        figuresFailure_ = error.what();
    }
}

std::vector<TOverlayText> TViewerForm::InfoPanelTexts() const {
    if (!infoPanel_ || (!figures_ && figuresFailure_.empty())) return {};
    const float scale = TextScale();
    const std::vector<std::string> lines =
        figures_ ? InfoPanelLines(path_, units_, *figures_) : InfoPanelFailure(path_, figuresFailure_);
    return LayOutInfoPanel(lines, text_.LineHeight(scale), scale);
}

void TViewerForm::SetDisplay(const TDisplay& display) {
    display_ = display;
    renderer_.PointSize = display.PointSize;
    RenderFrame();
}

void TViewerForm::SetShading(const TShadingOptions& shading,
                             std::shared_ptr<const TPrefilteredEnvironment> environment) {
    renderer_.Shading = shading;
    renderer_.SetEnvironment(std::move(environment));
}

void TViewerForm::DrawScene() {
    // The model turned about its up axis for its first view, its grid with it.
    glRotatef(turn_.At(TTurnMotion::TClock::now(), Animating(), View()), 0, 1, 0);
    // The environment stands in the grid's frame, where up is up: the eye's directions turned back
    // into it by the transpose of the modelview's rotation (which scales nothing).
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            renderer_.EyeToEnvironment[3 * column + row] = modelview[4 * row + column];
    if (!transparent_) renderer_.DrawBackground();
    if (display_.Grid) DrawGrid();  // in the frame where up is up
    // The up turn, as OpenGL's column-major matrix.
    GLfloat turn[16] = {};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) turn[column * 4 + row] = static_cast<GLfloat>(up_[row][column]);
    turn[15] = 1;
    // On the ground, under the model as it stands: before it, over the grid.
    if (renderer_.Shading.ContactShadow)
        contactShadow_.Draw(renderer_, Rotated(box_, up_).Low, Rotated(box_, up_).High, turn);
    glMultMatrixf(turn);
    if (!picture_) picking_.SeeFrame(ClientWidth(), ClientHeight());  // what a click picks by
    // The view moves where the camera is not where the last frame had it (a drag, the wheel, a spin,
    // a move); a change of the spin's speed alone moves nothing.
    kadrix::TKadrixView view = View();
    view.SpeedPhi = view.SpeedTheta = 0;
    const bool moving = lastView_ && !(*lastView_ == view);
    lastView_ = view;
    lastLight_ = moving && lightCopies_ && !picture_ && renderer_.HasLightCopies();
    // While the view moves its frames' edges are left as they fall: smoothing them took a small model's
    // drag frames three times the processor time on Mesa's software renderer.
    lastUnsmoothed_ = moving && SmoothEdges && !picture_;
    if (lastLight_ || lastUnsmoothed_) {
        restTimer_->SetEnabled(false);  // counted from this frame on
        restTimer_->SetEnabled(true);
    }
    const bool edges = display_.Edges && !display_.Wireframe && !display_.Points;
    if (display_.Points || display_.Wireframe) glPolygonMode(GL_FRONT_AND_BACK, display_.Points ? GL_POINT : GL_LINE);
    if (edges) {
        // The surface a little behind its edges, so that they show on it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
    }
    // A section cuts the surfaces and their edges, then caps the cut of the closed ones where they are
    // drawn filled; the plane is the file's, so it is set in the model's own frame.
    if (section_) sectionDrawing_.Begin(ClipEquation(*section_, centre_, radius_), renderer_);
    renderer_.Bounded = lightCopies_;
    renderer_.Draw(lastLight_);
    // The caption follows the frames at rest: whether the last was drawn light for its budget.
    if (!lastLight_ && !picture_ && renderer_.DrewLightForBudget() != budgetCaption_) {
        budgetCaption_ = renderer_.DrewLightForBudget();
        ShowCaption();
    }
    if (edges) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        // The edges in one dark colour whatever the parts' colours: lit by nothing but the emission
        // (colour material follows the parts' colours into ambient and diffuse, which no light lights).
        GLfloat ambient[4], none[4] = {0, 0, 0, 1};
        const GLfloat edge[4] = {0.08f, 0.09f, 0.11f, 1};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glDisable(GL_LIGHT0);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, edge);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        renderer_.Draw(lastLight_, true);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
        glEnable(GL_LIGHT0);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (section_) sectionDrawing_.End(renderer_, lastLight_, !display_.Points && !display_.Wireframe, WholeReach());
    // Over the surfaces (translucent ones too, darkened by what lies behind them), under the marks and text.
    if (renderer_.Shading.AmbientOcclusion) ambientOcclusion_.Apply(TAmbientOcclusion::ModelRadius);
    if (display_.Axes) DrawFileAxes();
    picking_.DrawMarks();
    DrawScalarLegend(Legend(), colourMap_, ClientWidth(), ClientHeight(), TextScale());
    FindFigures();
    SmoothFrame();
    // Last, over all of it.
    text_.Draw(Overlay(), ClientWidth(), ClientHeight(), TextScale());
}

void TViewerForm::SmoothFrame() {
    if (!(picture_ ? pictureSmoothed_ : SmoothEdges)) return;
    if (!picture_ && !shownUnsmoothed_) {
        // A model's first frame in the window, which its launch waits for, is left as drawn, and drawn
        // again smoothed right after (the view it was framed in differs from the frames' before it: it
        // counts as moved, but need not wait for the rest).
        if (renderer_.OwnParts() == 0) return;
        shownUnsmoothed_ = true;
        smoothTimer_->SetEnabled(true);
        return;
    }
    if (lastUnsmoothed_) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    smoothing_.Apply(viewport[0] + viewport[2], viewport[1] + viewport[3]);
}

void TViewerForm::DrawGrid() const {
    // Under the model as it stands, a little beyond its sphere, in squares of a round size of the
    // file's units.
    const double spacing = GridSpacing(2 * radius_) / radius_;
    const int half = static_cast<int>(std::ceil(1.2 / spacing));
    const float floor = Rotated(box_, up_).Low[1];
    const float reach = static_cast<float>(half * spacing);
    glDisable(GL_LIGHTING);
    glColor4f(0.45f, 0.47f, 0.52f, 1);
    glBegin(GL_LINES);
    for (int i = -half; i <= half; ++i) {
        const float at = static_cast<float>(i * spacing);
        glVertex3f(at, floor, -reach);
        glVertex3f(at, floor, reach);
        glVertex3f(-reach, floor, at);
        glVertex3f(reach, floor, at);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

void TViewerForm::DrawFileAxes() const {
    // The file's own x (red), y (green) and z (blue) from its origin, one model radius long.
    GLfloat origin[3];
    for (int i = 0; i < 3; ++i) origin[i] = static_cast<GLfloat>(-centre_[i] / radius_);
    glDisable(GL_LIGHTING);
    glLineWidth(2);
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        GLfloat colour[3] = {0.15f, 0.15f, 0.15f}, end[3] = {origin[0], origin[1], origin[2]};
        colour[axis] = 0.95f;
        end[axis] += 1;
        glColor3fv(colour);
        glVertex3fv(origin);
        glVertex3fv(end);
    }
    glEnd();
    glLineWidth(1);
    glEnable(GL_LIGHTING);
}

void TViewerForm::ShowKeys() {
    const char* keys =
        "A left drag turns the model (released in motion, it keeps turning),\n"
        "a right drag pans it, the wheel zooms toward the pointer.\n"
        "Files or a folder dropped on the window open as if given to kadrix-view.\n\n"
        "R: the framed view again\n"
        "1, 3, 7: the front, right side, top (with Ctrl: back, left side, bottom)\n"
        "9: a three-quarter view; 5: orthographic or perspective projection\n"
        "A: all of the model, stray vertices far out of it too\n"
        "V: print the view on standard output\n"
        "W: wireframe\n"
        "P: points\n"
        "E: edges over the surface\n"
        "G: a grid under the model\n"
        "X: the file's axes\n"
        "O: ambient occlusion (darker creases and corners)\n"
        "S: a soft shadow on the ground under the model\n"
        "A click (without a drag): mark the point under the pointer; a second: the distance\n"
        "Delete: clear the marks\n"
        "C: a section across x, then y, then z, then none\n"
        "[ and ] (or Shift and the wheel): move the section\n"
        "I: the information panel: counts, size, area, volume, closed or not\n"
        "L: the environment's light on or off (the headlight stays)\n"
        "Space: play or pause the model's animation\n"
        "N: its next animation\n"
        "Right or Page Down: the next file; Left or Page Up: the one before\n"
        "F5: read the file again\n"
        "F12: a picture of the window into a file (--screenshot-name)\n"
        "Enter: maximise or restore the window\n"
        "F11: fill the screen with the window, or back\n"
        "F1: about kadrix-view\n"
        "H: this list\n"
        "Esc: quit";
    winsys::CurrentOrConnect().MessageBoxA(Handle(), keys, "kadrix-view keys", winsys::MB_ICONINFORMATION);
}

void TViewerForm::ShowAbout() {
    const GLubyte* version = glGetString(GL_VERSION);
    const std::string text = std::string("kadrix-view ") + KADRIX_VERSION +
                             "\nA viewer of 3D models on the Kadrix OpenGL view form\n\n"
                             "Mouse: a left drag turns the model, a right drag pans it,\n"
                             "the wheel zooms toward the pointer, a click marks a point\n"
                             "(a second, the distance; Delete clears them).\n"
                             "Keys: R frames the model again, V prints the view,\n"
                             "I shows the model's figures (size, area, volume),\n"
                             "1, 3, 7 and 9 (Ctrl: the other side) the standard views,\n"
                             "5 the projection, F12 a picture of the window,\n"
                             "Space plays or pauses the model's animation, N the next,\n"
                             "C cuts a section, [ and ] move it,\n"
                             "L switches the environment's light, O the ambient\n"
                             "occlusion, S the shadow on the ground,\n"
                             "Enter maximises the window, F11 fills the screen with it,\n"
                             "F1 shows this box, Esc quits.\n\n"
                             "Formats:\n" +
                             (Formats ? Formats() : std::string()) + "\n\nOpenGL " +
                             (version != nullptr ? reinterpret_cast<const char*>(version) : "(no context)");
    winsys::CurrentOrConnect().MessageBoxA(Handle(), text.c_str(), "About kadrix-view", winsys::MB_ICONINFORMATION);
}

void TViewerForm::WndProc(forms::TMessage& Message) {
    // Shift with the wheel moves the section, a step a notch (and parts of a notch add up), and never
    // zooms.
    if (Message.Msg == winsys::WM_MOUSEWHEEL && (Message.WParam & winsys::MK_SHIFT) != 0) {
        sectionWheel_ += static_cast<std::int16_t>(winsys::HighWord(Message.WParam));
        const int notches = sectionWheel_ / winsys::WHEEL_DELTA;
        sectionWheel_ -= notches * winsys::WHEEL_DELTA;
        if (section_ && notches != 0) SetSection(MovedPlane(*section_, FileBox(), notches));
        return;
    }
    if (Message.Msg == winsys::WM_KEYDOWN && Message.WParam == 'R') {
        SceneRadius = 1;
        viewLabel_.reset();
        MoveTo(FramedView(), firstView_.Turn);
    }
    if (Message.Msg == winsys::WM_KEYDOWN && Message.WParam == 'A') {
        SceneRadius = WholeReach();  // the near and far planes reach what lies beyond the bulk too
        viewLabel_.reset();
        MoveTo(WholeView(), firstView_.Turn);
    }
    if (Message.Msg == winsys::WM_KEYDOWN) {
        const TViewKey viewKey = ViewKeyFor(Message.WParam, (Message.LParam & winsys::KF_CTRL_HELD) != 0);
        if (viewKey.View) ShowStandardView(*viewKey.View);
        if (viewKey.SwitchProjection) {
            // The name of a standard view that stands still stays, with the projection's.
            kadrix::TKadrixView view = View();
            view.SpeedPhi = view.SpeedTheta = 0;
            if (!viewLabel_ || !(Animating() || view == labelledView_)) viewLabel_ = "", labelledView_ = view;
            SetOrthographic(!Orthographic);
        }
    }
    if (Message.Msg == winsys::WM_KEYDOWN && Message.WParam == 'V') {
        std::printf("%s\n", kadrix::ViewToText(View()).c_str());
        std::fflush(stdout);
    }
    if (Message.Msg == winsys::WM_KEYDOWN) {
        const winsys::WPARAM key = Message.WParam;
        TDisplay display = display_;
        switch (key) {
        case 'W':
            display.Wireframe = !display.Wireframe;
            display.Points = false;
            break;
        case 'P':
            display.Points = !display.Points;
            display.Wireframe = false;
            break;
        case 'E': display.Edges = !display.Edges; break;
        case 'G': display.Grid = !display.Grid; break;
        case 'X': display.Axes = !display.Axes; break;
        case 'O':
            renderer_.Shading.AmbientOcclusion = !renderer_.Shading.AmbientOcclusion;
            RenderFrame();
            break;
        case 'S':
            renderer_.Shading.ContactShadow = !renderer_.Shading.ContactShadow;
            RenderFrame();
            break;
        case 'H': ShowKeys(); break;
        case 'C': SetSection(NextSection(section_, FileBox())); break;
        case winsys::VK_OEM_4:
        case winsys::VK_OEM_6:
            if (section_) SetSection(MovedPlane(*section_, FileBox(), key == winsys::VK_OEM_6 ? 1 : -1));
            break;
        case 'I':
            infoPanel_ = !infoPanel_;
            RenderFrame();
            break;
        case 'L':
            renderer_.Shading.EnvironmentLight = !renderer_.Shading.EnvironmentLight;
            RenderFrame();
            break;
        case winsys::VK_SPACE: ToggleAnimation(); break;
        case 'N':
            if (player_.Clips() > 1) {
                player_.Next(TAnimationPlayer::TClock::now());
                ShowPlayerChange();
            }
            break;
        default: break;
        }
        if (key == 'W' || key == 'P' || key == 'E' || key == 'G' || key == 'X') SetDisplay(display);
        if (OnStep && (key == winsys::VK_RIGHT || key == winsys::VK_NEXT)) OnStep(1);
        if (OnStep && (key == winsys::VK_LEFT || key == winsys::VK_PRIOR)) OnStep(-1);
        if (OnReload && key == winsys::VK_F5) OnReload();
        if (OnScreenshot && key == winsys::VK_F12) OnScreenshot();
        if (key == winsys::VK_F11) SetFullscreen(!Fullscreen());
        if (key == winsys::VK_DELETE && picking_.Clear()) RenderFrame();
    }
    // A left press and release without a drag picks, once the view form has taken the release; not
    // where it leaves the model turning. Coordinates beyond the window's left or top are negative.
    const auto point = static_cast<std::uint32_t>(Message.LParam);
    const int x = static_cast<std::int16_t>(winsys::LowWord(point)),
              y = static_cast<std::int16_t>(winsys::HighWord(point));
    if (Message.Msg == winsys::WM_LBUTTONDOWN) click_.Press(x, y);
    if (Message.Msg == winsys::WM_MOUSEMOVE && (Message.WParam & winsys::MK_LBUTTON) != 0) click_.Move(x, y);
    const bool clicked = Message.Msg == winsys::WM_LBUTTONUP && click_.Release(x, y);
    TKadrix::WndProc(Message);
    if (clicked && !InertiaTimer->Enabled()) {
        // What the section cuts away is not drawn, and not picked.
        picking_.Section = section_ ? std::optional(ClipEquation(*section_, centre_, radius_)) : std::nullopt;
        if (picking_.Click(x, y, pose_)) RenderFrame();
    }
}
