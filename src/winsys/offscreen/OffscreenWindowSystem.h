// The window system without a display server: windows that exist and are never shown, with OpenGL
// contexts of EGL that draw without a surface (Mesa's surfaceless platform, else its first device), for
// programs that render pictures off screen (kadrix-view --output) where there is neither X nor Wayland.
// Timers and the loop work as everywhere; a message box is its caption and text on stderr.
#pragma once

#include "DescriptorWatches.h"
#include "EglWindowSystem.h"
#include "LoopTimers.h"
#include "kadrix/winsys/WindowSystem.h"

#include <EGL/egl.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace winsys::offscreen {

class OffscreenWindowSystem final : public egl::EglWindowSystem {
public:
    // Throws DisplayUnavailable where EGL has no platform that draws without a display.
    OffscreenWindowSystem();
    ~OffscreenWindowSystem() override;
    OffscreenWindowSystem(const OffscreenWindowSystem&) = delete;
    OffscreenWindowSystem& operator=(const OffscreenWindowSystem&) = delete;

    HWND CreateWindow(const WindowParams& params, MessageSink* sink) override;
    void DestroyWindow(HWND window) override;
    BOOL ShowWindow(HWND window, int command) override;
    void SetWindowText(HWND window, const std::string& utf8) override;
    void GetClientSize(HWND window, int& width, int& height) override;
    void GetWindowRect(HWND window, int& left, int& top, int& width, int& height) override;
    void MoveWindow(HWND window, int left, int top, int width, int height) override;
    void SetClientSize(HWND window, int width, int height) override;
    int ScreenWidth() override { return 1920; }
    int ScreenHeight() override { return 1080; }
    int ScreenPixelsPerInch() override { return 96; }
    bool Supports(Feature feature) override;

    HDC GetDC(HWND window) override;
    int ReleaseDC(HWND window, HDC dc) override;
    BOOL SwapBuffers(HDC dc) override;

    int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) override;

    TimerId SetTimer(UINT intervalMs, std::function<void()> onTick) override;
    void KillTimer(TimerId timer) override;
    WatchId WatchDescriptor(int fd, std::function<void()> onReadable) override;
    void UnwatchDescriptor(WatchId watch) override;
    int RunMessageLoop() override;
    void PostQuitMessage(int exitCode) override { quit_.Post(exitCode); }

private:
    struct Window : egl::Drawable {
        MessageSink* Sink = nullptr;
        int Left = 0, Top = 0, Width = 0, Height = 0;
        bool Visible = false;
        std::unique_ptr<int> Dc;  // the device context's identity
    };

    // EglWindowSystem.
    egl::Drawable* DrawableOf(HDC dc) const override { return DrawableWindow(dc); }

    Window* Find(HWND window) const;
    Window* DrawableWindow(HDC dc) const;
    void Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    EGLDisplay egl_ = EGL_NO_DISPLAY;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
    core::LoopTimers timers_;
    core::DescriptorWatches descriptors_;
    core::QuitRequest quit_;
};

}  // namespace winsys::offscreen
