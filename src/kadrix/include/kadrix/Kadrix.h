// TKadrix: a form that owns one OpenGL rendering context for its window and an orbit camera driven by
// the mouse (left drag rotates, right drag pans, the wheel zooms; a released rotation keeps turning).
//
// Subclassing: derive from TKadrix and override DrawScene to draw your scene with OpenGL 1.1.
// - DrawScene runs once per frame inside RenderFrame, with the rendering context current, the
//   model-view matrix holding the camera transform (matrix mode GL_MODELVIEW), the depth test,
//   lighting and colour material (ambient and diffuse of both faces follow the current colour) on,
//   and the current colour white. The view form enables no light source: enable your own.
// - Lighting: with lighting on and no light source, every colour is drawn at the ambient light's level,
//   0.3 by default, so a scene drawn in plain glColor comes out dark (orange 255,128,0 at three tenths of
//   that). Either SetAmbientLightIntensity(1) to see the colours as given, flat, or enable a light source
//   of your own (GL_LIGHT0 with its position, set in the constructor) and give the geometry normals.
// - Axes: ShowAxes, true by default, draws an axis cross of unit length at the origin twice each frame:
//   white in the eye's frame before DrawScene, light blue in the scene's after it, both under that same
//   lighting (grey and dark blue at the default ambient light). Set ShowAxes = false to draw none.
// - Names: the view form's properties keep the (Polish) names they were first published under, and have
//   English ones beside them for the same thing: KolorTla is BackgroundColor, NatezenieSwiatlaOtoczenia
//   is AmbientLightIntensity, and so are their writers (SetKolorTla and SetBackgroundColor,
//   SetNatezenieSwiatlaOtoczenia and SetAmbientLightIntensity). Form descriptions use the Polish names.
// - Keys: a subclass sees them in the form's OnKeyDown (forms::TForm) or in WndProc as WM_KEYDOWN, each
//   key one of the codes of kadrix/winsys/Messages.h (winsys::VK_F5, winsys::VK_LEFT, 'A', ...), which
//   says what each key gives. The view form takes Esc, F1 and Enter for itself.
// - DrawScene must leave the matrix mode as it found it, must not touch the projection matrix or the
//   viewport (set on resizes only), must not disable the depth test, lighting or colour material, and
//   must not present the frame. Transforms it leaves on the model-view matrix are undone by the next
//   frame (the light blue axis cross drawn after it follows them); other state it changes carries over.
// - The window and its context exist once the TKadrix constructor has returned, so the subclass's
//   constructor may set up OpenGL state (its lights) and the properties; those redraw, reaching its
//   DrawScene already, so initialise what DrawScene reads first.
// - Size: a form made without a form description has a client area of 320x240 pixels. Give it the
//   size it needs in the constructor with SetClientWidth and SetClientHeight (forms::TForm); to keep
//   it as large on a screen of any resolution, scale the pixels by forms::Screen->PixelsPerInch() / 96
//   (forms::MulDiv).
// - A subclass may call RenderFrame whenever its own state changes, SetRotationSpeed to spin the camera,
//   and set InfoInCaption, SetBackgroundColor and SetAmbientLightIntensity. ShowAbout may be overridden to
//   replace the About box, WndProc to see messages (pass each on to TKadrix::WndProc).
// - A program calls forms::Application->Initialize(), CreateForm(form), Run(), and Finalize() last. The
//   application owns the form and frees it in Finalize (never delete it yourself); the form frees the
//   components it owns, such as a forms::TTimer made with it as owner. Closing the main form ends Run.
// - All of it runs on the one GUI thread, in the message loop of forms::Application.
#pragma once

#include "kadrix/Export.h"

#include "kadrix/KadrixView.h"
#include "kadrix/forms/Application.h"
#include "kadrix/forms/ExtCtrls.h"
#include "kadrix/forms/Forms.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// A colour: red in bits 0-7, green in bits 8-15, blue in bits 16-23.
using TColor = std::int32_t;

// +1 for a positive x, -1 for a negative one, 0 for either zero and for a NaN.
KADRIX_API std::int8_t SignOf(double x);

class KADRIX_API TKadrix : public forms::TForm {
public:
    // Makes the window with its OpenGL context, current from then on; a set-up step that fails is
    // said in a message box and the form goes on without drawing. Description and Class (the
    // subclass's, whose Parent is TKadrix::Class()) set the form up from a form description.
    explicit TKadrix(forms::TComponent* Owner, const forms::EmbeddedFormDescription* Description = nullptr,
                     const forms::TFormClass* Class = nullptr);
    // Releases the contexts and ends the application's message loop.
    ~TKadrix() override;

    // Sets the inertia speeds (degrees per 100 ms of timer interval) and, when damping >= 0, the damping,
    // and starts the inertia timer.
    void SetRotationSpeed(float speedPhi, float speedTheta, float damping);

    // Background colour (KolorTla, "background colour"); the writer redraws.
    TColor KolorTla() const { return FKolorTla; }
    void SetKolorTla(TColor Value);
    TColor BackgroundColor() const { return KolorTla(); }
    void SetBackgroundColor(TColor Value) { SetKolorTla(Value); }
    // Ambient light intensity (NatezenieSwiatlaOtoczenia, "intensity of the ambient light"), clamped to
    // 0..1, 0.3 at the start: with no light source of the program's, the level at which every colour is
    // drawn (see Lighting at the top). The writer redraws (and, with InfoInCaption, says it).
    float NatezenieSwiatlaOtoczenia() const { return FNatezenieSwiatlaOtoczenia; }
    void SetNatezenieSwiatlaOtoczenia(float Value);
    float AmbientLightIntensity() const { return NatezenieSwiatlaOtoczenia(); }
    void SetAmbientLightIntensity(float Value) { SetNatezenieSwiatlaOtoczenia(Value); }

    // Whether the status read-outs (camera, inertia speeds, ambient light) replace the caption.
    bool InfoInCaption = false;
    // For a scene of known size: the radius (scene units) of a sphere about the origin that holds it.
    // When positive, every frame's near and far planes follow CameraR so that nothing of the sphere is
    // clipped from any distance, the field of view unchanged; 0, the default, keeps the fixed planes
    // of SetupProjection.
    float SceneRadius = 0;
    // Whether each frame draws the white and the light blue axis cross of unit length at the origin (lit as
    // the scene is: see Axes at the top).
    bool ShowAxes = true;
    // Opt-in: the wheel zooms about the point under the cursor (its depth read back from the last
    // frame), which stays under the cursor; over the background about the point under the cursor on
    // the plane through the orbit centre that faces the viewer.
    bool ZoomToCursor = false;
    // Opt-in: the wheel turned away from the user zooms in, as most model viewers have it; false, the
    // default, zooms out (smooth scrolling alike; a pinch is not turned round).
    bool WheelAwayZoomsIn = false;
    // Opt-in: smooth scrolling and pinch (where the display server tells it): a touchpad's or a smooth
    // wheel's scroll zooms by 1.1 to the power of its notches, parts of a notch included; a horizontal
    // scroll pans (a notch as a 15-pixel drag); a pinch zooms by the fingers' spread. A plain wheel's
    // notches keep their steps of 1.1 and 0.9. Taken up by the window on the next message it handles.
    bool SmoothScrolling = false;
    // Opt-in: drag distances are physical lengths: 5 pixels per degree and 75 per scene unit at 96 dots
    // per inch, as many more as the screen has (forms::Screen->PixelsPerInch()).
    bool PhysicalDragDistances = false;
    // Opt-in: the spin and its damping advance by the time measured between the inertia timer's ticks
    // (a tick's worth per timer interval, at most 100 ms per tick so that a stall does not jump), so
    // that a released spin turns as far per second when frames are slow. false, the default: each tick
    // advances by one timer interval.
    bool InertiaByClock = false;

    // Opt-in: an orthographic projection instead of the perspective (false, the default, draws in
    // perspective exactly as before). The orbit camera, its drags, pans and the wheel stay as they are:
    // the view is as wide at every depth as the perspective's is at the point looked at, CameraR from
    // the eye, so that the zoom (CameraR) is the view's scale (ZoomToCursor keeps the point under the
    // cursor there), and the near and far planes are as the perspective's (SceneRadius's when
    // positive). The projection is loaded as the perspective is: on
    // SetupProjection and, with SceneRadius or this, on every frame; the next frame shows a change.
    bool Orthographic = false;

    // The camera as it is now, a drag under way included (see kadrix/KadrixView.h for its text).
    kadrix::TKadrixView View() const;
    // Puts the camera there at once and draws: a move under way stops, and a spin goes on with the
    // view's speeds (where InertiaEnabled).
    void SetView(const kadrix::TKadrixView& view);
    // Moves the camera to view along a smooth curve (kadrix::EaseInOut) over that many milliseconds by the
    // clock, the spin stopped on the way and the view's own speeds taking over at the end. A mouse press
    // stops the move where it is. With ReduceMotion, or no time, it is SetView.
    void AnimateTo(const kadrix::TKadrixView& view, unsigned milliseconds);
    bool Animating() const;
    // Makes every animated move instant.
    bool ReduceMotion = false;

    // Opt-in: multisampled anti-aliasing, that many samples a pixel (0, the default, or 1: none) where
    // the display has such formats, else the nearest it has (none at all where it has none); read back
    // as GL_SAMPLES. Given in a form description it is there before the pixel format is chosen; set in
    // code once the form exists, it gives the window a new pixel format and a new rendering context
    // (a new window too, where the format's differs), so that OpenGL state made before goes with the
    // old one: set it first thing in the subclass's constructor.
    int Multisampling() const { return multisampling_; }
    void SetMultisampling(int samples);
    // Opt-in: a stencil buffer of at least that many bits (0, the default: none asked for; at most 8),
    // asked for and changed as Multisampling is; read back as GL_STENCIL_BITS, 0 where the display has
    // no such format.
    int StencilBits() const { return stencilBits_; }
    void SetStencilBits(int bits);

    // Opt-in, for a subclass that binds a key to it (the view form's own keys stay as they are): makes the
    // window fill its screen without a frame, or brings back the size and state from before, and sets
    // the projection up for the new size; asked before the form is shown, it applies at the show.
    // Fullscreen() follows the user's own changes too (through the window manager or the compositor)
    // once this has been called. A window system that cannot leaves the window as it is.
    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }

    // The view form's class for form descriptions: it publishes KolorTla, NatezenieSwiatlaOtoczenia,
    // Multisampling and StencilBits.
    // A subclass's own forms::TFormClass names it as its Parent, so that its description may set them.
    static const forms::TFormClass& Class();

protected:
    // Draws the scene into the current model-view frame; see the notes at the top of this header.
    virtual void DrawScene() = 0;
    // Shows the About box; F1 calls it.
    virtual void ShowAbout();

    void WndProc(forms::TMessage& Message) override;

    // Draws one complete frame and presents it; call it whenever the scene changes.
    void RenderFrame();
    // SetView without the frame: puts the camera there at once, stops a move under way, and lets a
    // spin go on with the view's speeds (where InertiaEnabled) or stops it. For a subclass that
    // places the camera as part of a change whose frame it draws later.
    void SetViewWithoutDrawing(const kadrix::TKadrixView& view);
    // The viewport and the perspective for the client size (near plane 0.3, far 100 scene units; the
    // view 0.2 units wide at the near plane, its height in the client area's proportions), and the
    // lighting; runs on every size change.
    void SetupProjection();
    // The perspective alone (or, with Orthographic, the parallel projection), for the client size,
    // CameraR and SceneRadius, with the form's context current; leaves the matrix mode GL_MODELVIEW.
    void LoadPerspective();
    // Lighting with colour material and the ambient light of NatezenieSwiatlaOtoczenia.
    void SetupAmbientLight();
    // Lines of that length (scene units) along the three axes from the origin.
    void DrawAxes(float length);

    // Enter's action: maximises the window or restores it.
    void ToggleMaximized();
    // Writes the camera read-out into the caption.
    void ShowCameraInfo();
    // One tick of the inertia timer: turns the camera by the speeds, and damps them.
    void InertiaStep(forms::TObject* Sender);
    // Gives dc a double-buffered RGBA format with a 16-bit depth buffer (multisampled as Multisampling
    // asks, with a stencil buffer as StencilBits does); false when that fails.
    bool SetupPixelFormat(winsys::HDC dc);

    // The form's state; a subclass may read it. Angles are in degrees, distances and pans in scene
    // units, mouse positions in client pixels, speeds in degrees per 100 ms of timer interval and the
    // damping in speed units per 100 ms. The values here are the ones after construction.
    winsys::HDC DeviceContext = nullptr;
    winsys::HGLRC RenderingContext = nullptr;
    TColor FKolorTla = 0;                         // BackgroundColor's
    std::int32_t MouseDownX = 0, MouseDownY = 0;  // where the last button press was
    float CameraPhi = 0, CameraTheta = 0;         // committed rotation about the y and x axes
    float CameraR = 10;                           // distance of the eye from the origin
    float DragPhi = 0, DragTheta = 0;             // rotation of the left drag under way
    float PanX = 0, PanY = 0;                     // committed pan
    float DragPanX = 0, DragPanY = 0;             // pan of the right drag under way
    std::int32_t LastMouseX = 0, LastMouseY = 0;  // the previous position of a left drag
    float SpeedPhi = 0, SpeedTheta = 0;           // inertia speeds
    bool InertiaEnabled = true;                   // whether a released drag keeps turning
    forms::TTimer* InertiaTimer = nullptr;        // 10 ms, owned by the form
    float Damping = 0.3f;                         // how fast the inertia slows down
    float FNatezenieSwiatlaOtoczenia = 0.3f;      // AmbientLightIntensity's, 0 to 1
    bool Maximized = false;                       // as the desktop shows it, after an Enter or a user's change

private:
    // Whether drawing reaches this form's window: its context exists and is current (made current
    // again where another view form's context took its place).
    bool BindRenderingContext();
    // The device context, its pixel format and the rendering context, made current; each step that
    // fails is said in a message box, and the next runs all the same.
    void AcquireRenderingContext();
    // The format SetupPixelFormat would choose now.
    int ChooseFormat(winsys::HDC dc);
    // After Multisampling or StencilBits changed: the window and context made again where the format
    // they choose is not the window's.
    void ReplacePixelFormat();
    void HandleWindowKey(winsys::WPARAM key);
    // What the wheel zooms toward at client pixel (x, y), in eye coordinates: the point the last frame
    // drew there, else where the cursor's ray meets the plane through the orbit centre facing the eye;
    // none (the zoom is about the centre) outside the client area or before a frame at its present size.
    std::optional<std::array<double, 3>> ZoomPointAt(int x, int y);
    // Starts the inertia timer, with the clock of InertiaByClock from now.
    void StartInertia();
    // One step of AnimateTo's move.
    void AnimationStep();
    // The view's distance, angles and pans, with no drag under way; the speeds are left as they are.
    void PlaceCamera(const kadrix::TKadrixView& view);
    // Maximized and fullscreen_ as the user's changes through the desktop leave them.
    void TrackWindowState(winsys::WPARAM command);

    void MouseMove(const forms::TMessage& message);
    void MouseDown(const forms::TMessage& message);
    void LeftMouseUp();
    void RightMouseUp();
    void MouseWheel(const forms::TMessage& message);
    void HorizontalScroll(const forms::TMessage& message);

    bool contextBound_ = false;
    int frameWidth_ = 0, frameHeight_ = 0;  // the client area's size when the last frame was drawn
    bool smoothScrollingAsked_ = false;     // what the window system was last told for SmoothScrolling
    bool fullscreen_ = false;               // what SetFullscreen (or the desktop) made it
    int multisampling_ = 0;                 // samples a pixel asked for; 0 for none
    int stencilBits_ = 0;                   // stencil bits asked for
    int pixelFormat_ = 0;                   // the window's, once set
    std::chrono::steady_clock::time_point lastInertiaTick_{};
    double inertiaCarriedMs_ = 0;
    // AnimateTo's move: its ends, its start and length, and the 10 ms timer that steps it.
    forms::TTimer* animationTimer_ = nullptr;
    kadrix::TKadrixView animationFrom_, animationTo_;
    std::chrono::steady_clock::time_point animationStart_{};
    double animationMs_ = 0;
    // DrawScene belongs to the subclass, whose part of the object exists only once this constructor
    // has returned.
    bool sceneReady_ = false;
};
