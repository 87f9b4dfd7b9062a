#include "TitleGuard.h"

#include "TitleText.h"

namespace winsys::core {

namespace {

// Owns the backend, made before the forwarding base that refers to it and gone after it.
struct OwnedBackend {
    std::unique_ptr<WindowSystem> Backend;
};

class TitleGuard final : private OwnedBackend, public ForwardingWindowSystem {
public:
    explicit TitleGuard(std::unique_ptr<WindowSystem> backend)
        : OwnedBackend{std::move(backend)}, ForwardingWindowSystem(*Backend) {}

    HWND CreateWindow(const WindowParams& params, MessageSink* sink) override {
        WindowParams guarded = params;
        guarded.Title = TitleText(params.Title);
        return inner_.CreateWindow(guarded, sink);
    }
    void SetWindowText(HWND window, const std::string& utf8) override { inner_.SetWindowText(window, TitleText(utf8)); }
    // The text is the box's own drawing, where a line break is a line break; the caption is a title.
    int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) override {
        const std::string title = TitleText(caption != nullptr ? caption : "");
        return inner_.MessageBoxA(owner, text, caption != nullptr ? title.c_str() : nullptr, type);
    }
};

}  // namespace

std::unique_ptr<WindowSystem> GuardTitles(std::unique_ptr<WindowSystem> backend) {
    if (!backend) return backend;
    return std::make_unique<TitleGuard>(std::move(backend));
}

}  // namespace winsys::core
