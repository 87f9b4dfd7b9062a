// A window system without a display, for applying form descriptions: forms made from them never ask
// for a window, but their timers do start and stop. It hands out timer ids and keeps the live ones,
// and refuses everything else with the failure value of each call.
#pragma once

#include "winsys/WindowSystem.h"

#include <set>

class HeadlessWindowSystem : public winsys::WindowSystem {
public:
    std::set<winsys::TimerId> LiveTimers;

    winsys::TimerId SetTimer(winsys::UINT, std::function<void()>) override {
        LiveTimers.insert(++lastTimer_);
        return lastTimer_;
    }
    void KillTimer(winsys::TimerId timer) override { LiveTimers.erase(timer); }

    winsys::HWND CreateWindow(const winsys::WindowParams&, winsys::MessageSink*) override { return nullptr; }
    void DestroyWindow(winsys::HWND) override {}
    winsys::BOOL ShowWindow(winsys::HWND, int) override { return winsys::FALSE; }
    void SetWindowText(winsys::HWND, const std::string&) override {}
    void GetClientSize(winsys::HWND, int& width, int& height) override { width = height = 0; }
    void GetWindowRect(winsys::HWND, int& left, int& top, int& width, int& height) override {
        left = top = width = height = 0;
    }
    int ScreenWidth() override { return 0; }
    int ScreenHeight() override { return 0; }
    winsys::HDC GetDC(winsys::HWND) override { return nullptr; }
    int ReleaseDC(winsys::HWND, winsys::HDC) override { return 0; }
    int ChoosePixelFormat(winsys::HDC, const winsys::PIXELFORMATDESCRIPTOR*) override { return 0; }
    winsys::BOOL SetPixelFormat(winsys::HDC, int, const winsys::PIXELFORMATDESCRIPTOR*) override { return winsys::FALSE; }
    winsys::HGLRC wglCreateContext(winsys::HDC) override { return nullptr; }
    winsys::BOOL wglMakeCurrent(winsys::HDC, winsys::HGLRC) override { return winsys::FALSE; }
    winsys::BOOL wglDeleteContext(winsys::HGLRC) override { return winsys::FALSE; }
    winsys::HGLRC wglGetCurrentContext() override { return nullptr; }
    winsys::BOOL SwapBuffers(winsys::HDC) override { return winsys::FALSE; }
    int MessageBoxA(winsys::HWND, const char*, const char*, winsys::UINT) override { return winsys::IDOK; }
    int RunMessageLoop() override { return 0; }
    void PostQuitMessage(int) override {}

private:
    winsys::TimerId lastTimer_ = 0;
};
