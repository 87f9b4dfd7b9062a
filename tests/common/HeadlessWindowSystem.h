// A window system without a display: every call succeeds at once and nothing is shown. It hands out
// window, surface and context handles (none of them ever looked into), keeps the live timers without
// running them, answers message boxes with OK and counts presented frames. A view form on it runs its
// logic as on a real display, with its OpenGL calls going nowhere (no context is current), so tests and
// fuzzers of what needs no pixels run without an X server.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <deque>
#include <set>

class HeadlessWindowSystem : public winsys::WindowSystem {
public:
    std::set<winsys::TimerId> LiveTimers;
    int Swaps = 0;
    int PixelsPerInch = 96;  // what the screen reports
    bool SmoothScrolling = false;  // what a window last asked for

    winsys::TimerId SetTimer(winsys::UINT, std::function<void()>) override {
        LiveTimers.insert(++lastTimer_);
        return lastTimer_;
    }
    void KillTimer(winsys::TimerId timer) override { LiveTimers.erase(timer); }

    winsys::HWND CreateWindow(const winsys::WindowParams&, winsys::MessageSink*) override {
        return NewHandle<winsys::HWND>();
    }
    void DestroyWindow(winsys::HWND) override {}
    winsys::BOOL ShowWindow(winsys::HWND, int) override { return winsys::FALSE; }
    void SetWindowText(winsys::HWND, const std::string&) override {}
    void GetClientSize(winsys::HWND, int& width, int& height) override { width = height = 0; }
    void GetWindowRect(winsys::HWND, int& left, int& top, int& width, int& height) override {
        left = top = width = height = 0;
    }
    void MoveWindow(winsys::HWND, int, int, int, int) override {}
    void SetClientSize(winsys::HWND, int, int) override {}
    // The size of the tests' Xvfb screens.
    int ScreenWidth() override { return 1280; }
    int ScreenHeight() override { return 1024; }
    int ScreenPixelsPerInch() override { return PixelsPerInch; }
    void SetSmoothScrolling(winsys::HWND, bool on) override { SmoothScrolling = on; }
    winsys::HDC GetDC(winsys::HWND window) override { return window ? NewHandle<winsys::HDC>() : nullptr; }
    int ReleaseDC(winsys::HWND, winsys::HDC dc) override { return dc ? 1 : 0; }
    int ChoosePixelFormat(winsys::HDC dc, const winsys::PIXELFORMATDESCRIPTOR* d) override { return dc && d ? 1 : 0; }
    winsys::BOOL SetPixelFormat(winsys::HDC dc, int f, const winsys::PIXELFORMATDESCRIPTOR*) override {
        return dc && f == 1 ? winsys::TRUE : winsys::FALSE;
    }
    winsys::HGLRC wglCreateContext(winsys::HDC dc) override { return dc ? NewHandle<winsys::HGLRC>() : nullptr; }
    winsys::BOOL wglMakeCurrent(winsys::HDC dc, winsys::HGLRC context) override {
        if (!context && dc) return winsys::FALSE;
        current_ = context;
        return winsys::TRUE;
    }
    winsys::BOOL wglDeleteContext(winsys::HGLRC context) override {
        if (current_ == context) current_ = nullptr;
        return context ? winsys::TRUE : winsys::FALSE;
    }
    winsys::HGLRC wglGetCurrentContext() override { return current_; }
    void* wglGetProcAddress(const char*) override { return nullptr; }
    winsys::BOOL SwapBuffers(winsys::HDC dc) override {
        if (!dc) return winsys::FALSE;
        ++Swaps;
        return winsys::TRUE;
    }
    int MessageBoxA(winsys::HWND, const char*, const char*, winsys::UINT) override { return winsys::IDOK; }
    int RunMessageLoop() override { return 0; }
    void PostQuitMessage(int) override {}

private:
    // A distinct address for each handle, good for the run's whole life.
    template <class Handle>
    Handle NewHandle() {
        return reinterpret_cast<Handle>(&handles_.emplace_back());
    }

    winsys::TimerId lastTimer_ = 0;
    winsys::HGLRC current_ = nullptr;
    std::deque<char> handles_;
};
