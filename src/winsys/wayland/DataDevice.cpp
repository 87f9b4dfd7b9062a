/*
 * Takes files dragged from other programs over the windows that accept drops. The compositor first
 * announces an offer with its types, then moves it over a surface; the enter answers the source,
 * the motion may withdraw that answer, and the drop turns the hover into a receipt. The receipt's
 * list comes through a pipe that the host's loop watches, under a timer, and EndReceipt is the one
 * way out of it, whether the list came or not. An offer is owned through its entry in the map of
 * offers, so whoever is done with it calls Release.
 */
#include "DataDevice.h"

#include "Diagnostics.h"
#include "UriList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace winsys::wayland {

namespace {

constexpr const char* UriListType = "text/uri-list";
// What a list of dropped files may come to, and how long its source may take to write it.
constexpr std::size_t MostBytes = 16 << 20;
// 16 << 20 is 16777216 bytes. The reports in ReadList and OnDrop spell both bounds out as 16 MB
// and 5 seconds, so a change here needs one there.
constexpr unsigned MostMilliseconds = 5000;

}  // namespace

// The listeners, as plain functions over the data device.
struct DataDeviceListeners {
    static DataDevice& Of(void* data) { return *static_cast<DataDevice*>(data); }

    static void Offer(void* data, wl_data_offer* offer, const char* type) { Of(data).OnMimeType(offer, type); }
    static void SourceActions(void*, wl_data_offer*, std::uint32_t) {}
    static void Action(void*, wl_data_offer*, std::uint32_t) {}

    static void DataOffer(void* data, wl_data_device*, wl_data_offer* offer) { Of(data).OnOffer(offer); }
    static void Enter(void* data, wl_data_device*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                      wl_fixed_t y, wl_data_offer* offer) {
        Of(data).OnEnter(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y), offer);
    }
    static void Leave(void* data, wl_data_device*) { Of(data).OnLeave(); }
    static void Motion(void* data, wl_data_device*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        Of(data).OnMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void Drop(void* data, wl_data_device*) { Of(data).OnDrop(); }
    static void Selection(void* data, wl_data_device*, wl_data_offer* offer) { Of(data).OnSelection(offer); }

    // libwayland picks the handler by the event's number, so the functions stand in the protocol's
    // order of events; a swapped pair of the same signature would still compile.
    static constexpr wl_data_offer_listener OfferListener{Offer, SourceActions, Action};
    static constexpr wl_data_device_listener DeviceListener{DataOffer, Enter, Leave, Motion, Drop, Selection};
};

DataDevice::DataDevice(Host& host, wl_data_device_manager* manager, std::uint32_t version, wl_seat* seat)
    : host_(host), version_(version), device_(wl_data_device_manager_get_data_device(manager, seat)) {
    wl_data_device_add_listener(device_, &DataDeviceListeners::DeviceListener, this);
}

DataDevice::~DataDevice() {
    // Before the loop below: this takes the receipt's offer out of offers_, so that it is not
    // destroyed twice, and removes the watch and the timer, whose callbacks hold this.
    EndReceipt(false);
    for (const auto& [offer, info] : offers_) wl_data_offer_destroy(offer);
    if (version_ >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION) {
        wl_data_device_release(device_);
    } else {
        wl_data_device_destroy(device_);
    }
}

void DataDevice::OnOffer(wl_data_offer* offer) {
    // An offer is announced before its types and before the enter or selection that uses it. The
    // entry made here marks it as ours to destroy.
    offers_[offer] = Offer{};
    wl_data_offer_add_listener(offer, &DataDeviceListeners::OfferListener, this);
}

void DataDevice::OnMimeType(wl_data_offer* offer, const char* type) {
    if (std::strcmp(type, UriListType) == 0) offers_[offer].UriList = true;
}

void DataDevice::Release(wl_data_offer* offer) {
    // The erased entry is the proof of ownership: a second Release of the same offer finds none
    // and does nothing. Null comes from an empty clipboard or a drag without an offer.
    if (offer == nullptr || offers_.erase(offer) == 0) return;
    wl_data_offer_destroy(offer);
}

void DataDevice::OnEnter(std::uint32_t serial, wl_surface* surface, double x, double y, wl_data_offer* offer) {
    // An offer that left without a drop, if its leave was not told.
    if (hover_) Release(hover_->Offer);
    hover_ = Hover{offer, surface, serial, x, y, false};
    Answer();
}

void DataDevice::Answer() {
    // A null offer is not in the map, so it ends as not accepted, and a later drop of it is turned
    // away in OnDrop.
    const auto found = offers_.find(hover_->Offer);
    const bool takes = found != offers_.end() && found->second.UriList && host_.TakesDrops(hover_->Surface);
    hover_->Accepted = takes;
    if (hover_->Offer == nullptr) return;
    // A null type tells the source that the drag is refused here; the actions below say the same
    // with 0. Copy is given both as the one action supported and as the preferred one.
    wl_data_offer_accept(hover_->Offer, hover_->Serial, takes ? UriListType : nullptr);
    if (version_ >= WL_DATA_OFFER_SET_ACTIONS_SINCE_VERSION) {
        const std::uint32_t copy = takes ? WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY : 0;
        wl_data_offer_set_actions(hover_->Offer, copy, copy);
    }
}

void DataDevice::OnLeave() {
    if (hover_) Release(hover_->Offer);
    hover_.reset();
}

// Asks the host again only while the drag is accepted: a refusal stands until the next enter, even
// if the window would take drops again.
void DataDevice::OnMotion(double x, double y) {
    if (!hover_) return;
    hover_->X = x;
    hover_->Y = y;
    // A box that came up meanwhile refuses the drag from here on.
    if (hover_->Accepted && !host_.TakesDrops(hover_->Surface)) Answer();
}

void DataDevice::OnDrop() {
    if (!hover_) return;
    // From here the offer is this function's, then the receipt's. With hover_ empty, a leave or a
    // Forget that follows does not release it while its list is being read.
    const Hover drop = *hover_;
    hover_.reset();
    if (!drop.Accepted || !host_.TakesDrops(drop.Surface)) {
        Release(drop.Offer);
        return;
    }
    // One drop at a time: one still being read is given up for the newer.
    EndReceipt(false);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        core::Report(std::string("Wayland: cannot take the files dropped: ") + std::strerror(errno));
        Release(drop.Offer);
        return;
    }
    // ReadList reads until the pipe is empty; on a blocking end that last read would hold up the
    // whole loop until the source wrote more.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    wl_data_offer_receive(drop.Offer, UriListType, fds[1]);
    // libwayland keeps its own duplicate of the descriptor for sending. Our write end must go, or
    // the read would not return 0 once the source has closed its own.
    close(fds[1]);
    host_.FlushRequests();
    // Stored before the watch and the timer are made, since their callbacks work on receipt_ and
    // their ids are kept in it.
    receipt_ = Receipt{drop.Offer, drop.Surface, drop.X, drop.Y, fds[0], 0, 0, {}};
    receipt_->Watch = host_.WatchDrop(fds[0], [this] { ReadList(); });
    receipt_->Deadline = host_.SetDropTimer(MostMilliseconds, [this] {
        core::Report(
            "Wayland: the files dropped did not come within 5 seconds from the program they were "
            "dragged from");
        EndReceipt(false);
    });
}

void DataDevice::ReadList() {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(receipt_->Fd, buffer, sizeof buffer);
        if (got > 0) {
            // Checked before the append, so Data stays within the bound. EndReceipt empties
            // receipt_, so the loop must return after it.
            if (receipt_->Data.size() + static_cast<std::size_t>(got) > MostBytes) {
                core::Report("Wayland: the list of files dropped is longer than 16 MB; the drop is left out");
                EndReceipt(false);
                return;
            }
            receipt_->Data.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return;  // more to come
        // Another error of read gives up what came so far: a list cut short is not handed on.
        EndReceipt(got == 0);                    // the source closed its end: the whole list
        return;
    }
}

void DataDevice::EndReceipt(bool success) {
    if (!receipt_) return;
    // Moved out and cleared first, so that a call back into this class during what follows finds
    // no receipt to end again. The watch is removed while its descriptor is still open, and
    // Dropped comes last, when the offer and the pipe are already gone.
    Receipt receipt = std::move(*receipt_);
    receipt_.reset();
    host_.UnwatchDrop(receipt.Watch);
    host_.KillDropTimer(receipt.Deadline);
    close(receipt.Fd);
    // Finished, the source knows the copy was made; destroyed without, that the drop came to nothing.
    if (success && version_ >= WL_DATA_OFFER_FINISH_SINCE_VERSION) wl_data_offer_finish(receipt.Offer);
    Release(receipt.Offer);
    host_.FlushRequests();
    std::vector<std::string> paths;
    if (success) paths = core::LocalPathsOfUriList(receipt.Data, core::LocalHostName());
    if (!paths.empty()) host_.Dropped(receipt.Surface, std::move(paths), receipt.X, receipt.Y);
}

void DataDevice::OnSelection(wl_data_offer* offer) {
    // The clipboard's: nothing here reads it.
    Release(offer);
}

void DataDevice::Forget(wl_surface* surface) {
    if (hover_ && hover_->Surface == surface) {
        Release(hover_->Offer);
        hover_.reset();
    }
    if (receipt_ && receipt_->Surface == surface) EndReceipt(false);
}

}  // namespace winsys::wayland
