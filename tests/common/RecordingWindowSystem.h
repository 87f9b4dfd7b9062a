// A stand-in window system for the view form's tests: it hands every call to the real X11 one and
// records the calls the view form makes, can make chosen set-up steps fail, and answers message boxes
// itself (recording them) so that no test waits for a person to press OK.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct RecordedBox {
    winsys::HWND Owner;
    std::string Text;
    std::string Caption;
    winsys::UINT Type;
};

class RecordingWindowSystem : public winsys::ForwardingWindowSystem {
public:
    explicit RecordingWindowSystem(winsys::WindowSystem& real) : ForwardingWindowSystem(real) {}

    std::vector<std::string> Calls;
    std::vector<RecordedBox> Boxes;
    std::vector<int> ShowCommands;
    std::set<std::string> Failing;  // names of calls that fail without reaching the real system
    int Swaps = 0;
    int SwapsDuringShowWindow = 0;            // frames presented from messages that came while ShowWindow waited
    winsys::MessageSink* LastSink = nullptr;  // of the latest window made, for delivering messages to it
    int QuitPosts = 0;

    void Clear() {
        Calls.clear();
        Boxes.clear();
        ShowCommands.clear();
        Swaps = 0;
        SwapsDuringShowWindow = 0;
        QuitPosts = 0;
    }

    winsys::HWND CreateWindow(const winsys::WindowParams& p, winsys::MessageSink* s) override {
        Calls.push_back("CreateWindow");
        LastSink = s;
        return inner_.CreateWindow(p, s);
    }
    void DestroyWindow(winsys::HWND w) override {
        Calls.push_back("DestroyWindow");
        inner_.DestroyWindow(w);
    }
    winsys::BOOL ShowWindow(winsys::HWND w, int command) override {
        ShowCommands.push_back(command);
        const int before = Swaps;
        const winsys::BOOL wasVisible = inner_.ShowWindow(w, command);
        SwapsDuringShowWindow += Swaps - before;
        return wasVisible;
    }
    void SetWindowText(winsys::HWND w, const std::string& text) override {
        Calls.push_back("SetWindowText " + text);
        inner_.SetWindowText(w, text);
    }
    winsys::HDC GetDC(winsys::HWND w) override {
        Calls.push_back("GetDC");
        return inner_.GetDC(w);
    }
    int ReleaseDC(winsys::HWND w, winsys::HDC dc) override {
        Calls.push_back("ReleaseDC");
        return inner_.ReleaseDC(w, dc);
    }
    // With NoStencil, as a display without formats of a stencil buffer answers one that asks for it.
    int ChoosePixelFormat(winsys::HDC dc, const winsys::PIXELFORMATDESCRIPTOR* d) override {
        Calls.push_back("ChoosePixelFormat");
        if (NoStencil && d->cStencilBits > 0) return 0;
        return Failing.count("ChoosePixelFormat") ? 0 : inner_.ChoosePixelFormat(dc, d);
    }
    bool NoStencil = false;
    // With NoMultisampling, as a window system without multisampling answers: as ChoosePixelFormat.
    int ChooseMultisamplePixelFormat(winsys::HDC dc, const winsys::PIXELFORMATDESCRIPTOR* d, int samples) override {
        Calls.push_back("ChooseMultisamplePixelFormat " + std::to_string(samples));
        if (Failing.count("ChoosePixelFormat")) return 0;
        return NoMultisampling ? inner_.ChoosePixelFormat(dc, d) : inner_.ChooseMultisamplePixelFormat(dc, d, samples);
    }
    bool NoMultisampling = false;
    // Drops the tests deliver themselves, by number; any other is asked of the real window system.
    std::map<winsys::WPARAM, std::vector<std::string>> Drops;
    void DragAcceptFiles(winsys::HWND w, bool accept) override {
        Calls.push_back(std::string("DragAcceptFiles ") + (accept ? "1" : "0"));
        inner_.DragAcceptFiles(w, accept);
    }
    std::vector<std::string> DragQueryFiles(winsys::WPARAM drop) override {
        const auto found = Drops.find(drop);
        return found != Drops.end() ? found->second : inner_.DragQueryFiles(drop);
    }
    winsys::BOOL SetPixelFormat(winsys::HDC dc, int f, const winsys::PIXELFORMATDESCRIPTOR* d) override {
        Calls.push_back("SetPixelFormat");
        return Failing.count("SetPixelFormat") ? winsys::FALSE : inner_.SetPixelFormat(dc, f, d);
    }
    winsys::HGLRC wglCreateContext(winsys::HDC dc) override {
        Calls.push_back("wglCreateContext");
        return Failing.count("wglCreateContext") ? nullptr : inner_.wglCreateContext(dc);
    }
    winsys::BOOL wglMakeCurrent(winsys::HDC dc, winsys::HGLRC c) override {
        Calls.push_back(dc || c ? "wglMakeCurrent" : "wglMakeCurrent(none)");
        return Failing.count("wglMakeCurrent") && (dc || c) ? winsys::FALSE : inner_.wglMakeCurrent(dc, c);
    }
    winsys::BOOL wglDeleteContext(winsys::HGLRC c) override {
        Calls.push_back("wglDeleteContext");
        return inner_.wglDeleteContext(c);
    }
    winsys::BOOL SwapBuffers(winsys::HDC dc) override {
        ++Swaps;
        return inner_.SwapBuffers(dc);
    }
    int MessageBoxA(winsys::HWND owner, const char* text, const char* caption, winsys::UINT type) override {
        Calls.push_back(std::string("MessageBox ") + text);
        Boxes.push_back({owner, text, caption, type});
        return winsys::IDOK;
    }
    winsys::WindowSystem& Inner() { return inner_; }

    // Destroying a view form ends the message loop; the tests only count that, so that their own
    // message loops keep running.
    void PostQuitMessage(int) override {
        Calls.push_back("PostQuitMessage");
        ++QuitPosts;
    }
};
