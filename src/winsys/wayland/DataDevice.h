// Files dropped on the windows that accept them, through the seat's wl_data_device: an offer of
// text/uri-list is accepted (to be copied) while it is over such a window, and on the drop its list is
// read through a pipe in the loop, within a bound of size and of time, and the offer finished. The
// clipboard's offers are let go at once. Made on the first window that accepts files: a program that asks
// for none has no data device.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace winsys::wayland {

class DataDevice {
public:
    // What the data device asks of the window system.
    class Host {
    public:
        // Whether the surface is a window's that takes a drop now: it accepts files, no box is up.
        virtual bool TakesDrops(wl_surface* surface) = 0;
        // The drop's files have come, dropped at that point of the surface (surface coordinates).
        virtual void Dropped(wl_surface* surface, std::vector<std::string> paths, double x, double y) = 0;
        virtual WatchId WatchDrop(int fd, std::function<void()> onReadable) = 0;
        virtual void UnwatchDrop(WatchId watch) = 0;
        virtual TimerId SetDropTimer(unsigned intervalMs, std::function<void()> tick) = 0;
        virtual void KillDropTimer(TimerId timer) = 0;
        // Sends the requests made, so that the source hears of them while the loop sleeps.
        virtual void FlushRequests() = 0;

    protected:
        ~Host() = default;
    };

    DataDevice(Host& host, wl_data_device_manager* manager, std::uint32_t version, wl_seat* seat);
    ~DataDevice();
    DataDevice(const DataDevice&) = delete;
    DataDevice& operator=(const DataDevice&) = delete;

    // The surface is going: a drag over it ends there.
    void Forget(wl_surface* surface);

private:
    friend struct DataDeviceListeners;

    struct Offer {
        bool UriList = false;
    };
    // The drag over one of our surfaces, and the drop whose list is being read.
    struct Hover {
        wl_data_offer* Offer = nullptr;
        wl_surface* Surface = nullptr;
        std::uint32_t Serial = 0;
        double X = 0, Y = 0;
        bool Accepted = false;
    };
    struct Receipt {
        wl_data_offer* Offer = nullptr;
        wl_surface* Surface = nullptr;
        double X = 0, Y = 0;
        int Fd = -1;
        WatchId Watch = 0;
        TimerId Deadline = 0;
        std::string Data;
    };

    void OnOffer(wl_data_offer* offer);
    void OnMimeType(wl_data_offer* offer, const char* type);
    void OnEnter(std::uint32_t serial, wl_surface* surface, double x, double y, wl_data_offer* offer);
    void OnLeave();
    void OnMotion(double x, double y);
    void OnDrop();
    void OnSelection(wl_data_offer* offer);
    // Says to the source whether the drag is taken where it is now.
    void Answer();
    void ReadList();
    // Ends the reading; with success, finishes the offer and hands the files on.
    void EndReceipt(bool success);
    void Release(wl_data_offer* offer);

    Host& host_;
    std::uint32_t version_;
    wl_data_device* device_;
    std::map<wl_data_offer*, Offer> offers_;
    std::optional<Hover> hover_;
    std::optional<Receipt> receipt_;
};

}  // namespace winsys::wayland
