// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandClipboard.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "WaylandPasteProgram.h"
#include "WaylandPipes.h"
#include "vcl/Exception.h"

namespace {

// How long a reader of our copy may read nothing before its writer gives up on it.
constexpr std::chrono::milliseconds ReaderSilence{30000};

// The types a copy offers: UTF-8 by every name programs ask it by.
constexpr std::string_view OfferedTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING",
                                             "text/plain"};
// A type only our own copies offer, with a number per copy: the clipboard is ours while the
// compositor's offer names it.
constexpr std::string_view OwnTypePrefix = "application/x-heapsort-demo-copy;n=";

[[noreturn]] void FailTransfer(TTransferProblem problem) {
  throw TTransferError(Sentence(TSelection::Clipboard, problem));
}

}  // namespace

// Everything of ours on the connection, and the thread that dispatches its queue. The listeners
// run on that thread; what they record, and every proxy a worker uses, is guarded by mutex_.
class TWaylandClipboard::TDevice {
 public:
  explicit TDevice(wl_display* display)
      : display_(display), queue_(wl_display_create_queue(display)) {
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry_, &RegistryListener, this);
    // Nobody else dispatches the queue yet: the globals, then the seat's capabilities.
    wl_display_roundtrip_queue(display_, queue_);
    if (seat_ == nullptr || manager_ == nullptr) {
      DestroyProxies();
      throw Exception(UnicodeString(u"The compositor offers no clipboard."));
    }
    device_ = wl_data_device_manager_get_data_device(manager_, seat_);
    wl_data_device_add_listener(device_, &DeviceListener, this);
    wl_display_roundtrip_queue(display_, queue_);
    dispatcher_ = std::jthread([this](std::stop_token stop) { Dispatch(stop); });
  }

  ~TDevice() {
    dispatcher_.request_stop();
    const uint64_t one = 1;
    // One write cannot overflow the eventfd's counter, so it cannot fail.
    [[maybe_unused]] const ssize_t woken = ::write(wake_.Get(), &one, sizeof one);
    dispatcher_.join();
    writers_.clear();  // each asked to stop, then joined
    // What was read but not yet dispatched: an offer among it is a proxy made in the read, which
    // only its event's listener hands over to be destroyed.
    wl_display_dispatch_queue_pending(display_, queue_);
    DestroyProxies();
  }
  TDevice(const TDevice&) = delete;
  TDevice& operator=(const TDevice&) = delete;

  std::shared_ptr<const std::string> Read(const TTransferCancel& cancel,
                                          std::chrono::milliseconds silence) {
    AwaitCaughtUp(silence);
    std::string type;
    {
      const std::lock_guard lock(mutex_);
      if (broken_) FailTransfer(TTransferProblem::DisplayLost);
      if (OwnsSelection()) return ownBytes_;
      if (selection_ == nullptr) return nullptr;  // an empty clipboard pastes nothing
      // The offer's types are told alike to every device, though only Qt's offer may be read.
      type = BestTextType(offers_[selection_]);
      if (type.empty()) FailTransfer(TTransferProblem::NotText);
    }
    std::optional<std::string> read =
        ReadThroughWlPaste(TSelection::Clipboard, type, cancel, silence);
    if (!read) return nullptr;
    return std::make_shared<const std::string>(*std::move(read));
  }

  void Offer(std::shared_ptr<const std::string> bytes) {
    // The key that asked for the copy reached our queue in the read that brought it to Qt's:
    // taken now, its serial is the one the compositor wants. Reads nothing, waits for nobody.
    wl_display_dispatch_queue_pending(display_, queue_);
    const std::lock_guard lock(mutex_);
    if (broken_) return;
    wl_data_source* replaced = std::exchange(source_, nullptr);
    source_ = wl_data_device_manager_create_data_source(manager_);
    wl_data_source_add_listener(source_, &SourceListener, this);
    ownType_ = std::string(OwnTypePrefix) + std::to_string(++copies_);
    for (const std::string_view type : OfferedTypes) {
      wl_data_source_offer(source_, std::string(type).c_str());
    }
    wl_data_source_offer(source_, ownType_.c_str());
    ownBytes_ = std::move(bytes);
    wl_data_device_set_selection(device_, source_, inputSerial_);
    // Only after the new one is set: a clipboard without a source would be taken by the
    // compositor's clipboard manager, with a serial ours might not pass.
    if (replaced != nullptr) wl_data_source_destroy(replaced);
    wl_display_flush(display_);
  }

 private:
  // A writer of our copy for one reader, on a thread of its own.
  struct TWriter {
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread;
  };

  // Dispatches the queue until stop: each thread that reads the connection prepares, polls and
  // reads in turn, as libwayland has threads share one connection.
  void Dispatch(const std::stop_token& stop) {
    const int fd = wl_display_get_fd(display_);
    while (!stop.stop_requested()) {
      while (wl_display_prepare_read_queue(display_, queue_) != 0) {
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return Broke();
      }
      wl_display_flush(display_);
      std::array<pollfd, 2> waits{pollfd{fd, POLLIN, 0}, pollfd{wake_.Get(), POLLIN, 0}};
      ::poll(waits.data(), waits.size(), -1);
      if ((waits[0].revents & (POLLIN | POLLERR | POLLHUP)) == 0) {
        wl_display_cancel_read(display_);
        continue;
      }
      if (wl_display_read_events(display_) < 0) return Broke();
      if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return Broke();
    }
  }

  void Broke() {
    const std::lock_guard lock(mutex_);
    broken_ = true;
    caughtUp_.notify_all();
  }

  // Waits until the compositor has answered a request sent now: every event it sent before has
  // been dispatched.
  void AwaitCaughtUp(std::chrono::milliseconds silence) {
    std::unique_lock lock(mutex_);
    if (broken_) FailTransfer(TTransferProblem::DisplayLost);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    wl_callback* callback = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_callback_add_listener(callback, &SyncListener, this);
    syncs_.insert(callback);
    const uint64_t wanted = ++syncsSent_;
    wl_display_flush(display_);
    if (!caughtUp_.wait_for(lock, silence, [&] { return syncsDone_ >= wanted || broken_; })) {
      FailTransfer(TTransferProblem::DisplayLost);
    }
    if (broken_) FailTransfer(TTransferProblem::DisplayLost);
  }

  // Whether the compositor's clipboard is our copy. mutex_ held.
  bool OwnsSelection() const {
    if (source_ == nullptr || selection_ == nullptr) return false;
    const auto found = offers_.find(selection_);
    return found != offers_.end() &&
           std::find(found->second.begin(), found->second.end(), ownType_) != found->second.end();
  }

  // Starts a writer of our copy into fd for a reader. mutex_ held.
  void Serve(const char* type, int fd) {
    TFd pipe(fd);
    const bool offered = std::find(std::begin(OfferedTypes), std::end(OfferedTypes),
                                   std::string_view(type)) != std::end(OfferedTypes);
    if (!offered || !ownBytes_) return;
    std::erase_if(writers_, [](const TWriter& writer) { return writer.done->load(); });
    TWriter& writer = writers_.emplace_back();
    writer.bytes = ownBytes_;
    writer.thread = std::jthread([bytes = writer.bytes, done = writer.done,
                                  pipe = std::move(pipe)](std::stop_token stop) mutable {
      WriteTransferPipe(std::move(pipe), *bytes, stop, ReaderSilence);
      done->store(true);
    });
  }

  // The offers the compositor announced but the one it named the clipboard go. mutex_ held.
  void KeepOnlySelection() {
    for (auto offer = offers_.begin(); offer != offers_.end();) {
      if (offer->first == selection_) {
        ++offer;
        continue;
      }
      wl_data_offer_destroy(offer->first);
      offer = offers_.erase(offer);
    }
  }

  void DestroySource() {
    if (source_ != nullptr) wl_data_source_destroy(source_);
    source_ = nullptr;
    ownBytes_.reset();
  }

  void DestroyProxies() {
    selection_ = nullptr;
    KeepOnlySelection();
    DestroySource();
    for (wl_callback* callback : syncs_) wl_callback_destroy(callback);
    syncs_.clear();
    if (keyboard_ != nullptr) wl_keyboard_release(keyboard_);
    if (device_ != nullptr) wl_data_device_release(device_);
    if (manager_ != nullptr) wl_data_device_manager_destroy(manager_);
    if (seat_ != nullptr) wl_seat_release(seat_);
    wl_registry_destroy(registry_);
    wl_event_queue_destroy(queue_);
  }

  static TDevice& Of(void* data) { return *static_cast<TDevice*>(data); }

  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
    TDevice& device = Of(data);
    // Release requests need these versions; every compositor of today offers them.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && device.seat_ == nullptr &&
        version >= WL_SEAT_RELEASE_SINCE_VERSION) {
      device.seat_ = static_cast<wl_seat*>(
          wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
      wl_seat_add_listener(device.seat_, &SeatListener, data);
    } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 &&
               device.manager_ == nullptr && version >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION) {
      device.manager_ = static_cast<wl_data_device_manager*>(
          wl_registry_bind(registry, name, &wl_data_device_manager_interface, 3u));
    }
  }

  // A keyboard of our own, for the serials a copy is set with: the compositor takes a clipboard
  // only with the serial of the user's input, and Qt 6.4 hands out none of its own.
  static void OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    TDevice& device = Of(data);
    const std::lock_guard lock(device.mutex_);
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0 || device.keyboard_ != nullptr) return;
    device.keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(device.keyboard_, &KeyboardListener, data);
  }

  static void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
    ::close(fd);  // Qt reads the keys; ours are for their serials alone
  }
  static void OnEnter(void* data, wl_keyboard*, uint32_t serial, wl_surface*, wl_array*) {
    Of(data).TakeSerial(serial);
  }
  static void OnKey(void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t, uint32_t) {
    Of(data).TakeSerial(serial);
  }
  void TakeSerial(uint32_t serial) {
    const std::lock_guard lock(mutex_);
    inputSerial_ = serial;
  }

  static void OnDataOffer(void* data, wl_data_device*, wl_data_offer* offer) {
    TDevice& device = Of(data);
    const std::lock_guard lock(device.mutex_);
    device.offers_[offer];
    wl_data_offer_add_listener(offer, &OfferListener, data);
  }
  static void OnOfferedType(void* data, wl_data_offer* offer, const char* type) {
    TDevice& device = Of(data);
    const std::lock_guard lock(device.mutex_);
    device.offers_[offer].emplace_back(type);
  }
  static void OnSelection(void* data, wl_data_device*, wl_data_offer* offer) {
    TDevice& device = Of(data);
    const std::lock_guard lock(device.mutex_);
    device.selection_ = offer;
    device.KeepOnlySelection();
  }
  // A drag's offer goes when it leaves; the program takes no drops from other programs here.
  static void OnLeave(void* data, wl_data_device*) {
    TDevice& device = Of(data);
    const std::lock_guard lock(device.mutex_);
    device.KeepOnlySelection();
  }

  static void OnSend(void* data, wl_data_source*, const char* type, int32_t fd) {
    TDevice& device = Of(data);
    const std::lock_guard lock(device.mutex_);
    device.Serve(type, fd);
  }
  // Another program's copy has replaced ours; an older one of ours is destroyed when replaced,
  // and its events with it.
  static void OnCancelled(void* data, wl_data_source* source) {
    TDevice& device = Of(data);
    const std::lock_guard lock(device.mutex_);
    if (source == device.source_) device.DestroySource();
  }

  static void OnSynced(void* data, wl_callback* callback, uint32_t) {
    TDevice& device = Of(data);
    const std::lock_guard lock(device.mutex_);
    device.syncs_.erase(callback);
    wl_callback_destroy(callback);
    ++device.syncsDone_;
    device.caughtUp_.notify_all();
  }

  static constexpr wl_registry_listener RegistryListener = {&OnGlobal,
                                                            [](void*, wl_registry*, uint32_t) {}};
  static constexpr wl_seat_listener SeatListener = {&OnCapabilities,
                                                    [](void*, wl_seat*, const char*) {}};
  static constexpr wl_keyboard_listener KeyboardListener = {
      &OnKeymap,
      &OnEnter,
      [](void*, wl_keyboard*, uint32_t, wl_surface*) {},
      &OnKey,
      [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
      [](void*, wl_keyboard*, int32_t, int32_t) {}};
  static constexpr wl_data_device_listener DeviceListener = {
      &OnDataOffer,
      [](void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {},
      &OnLeave,
      [](void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {},
      &OnLeave,
      &OnSelection};
  static constexpr wl_data_offer_listener OfferListener = {&OnOfferedType,
                                                           [](void*, wl_data_offer*, uint32_t) {},
                                                           [](void*, wl_data_offer*, uint32_t) {}};
  static constexpr wl_data_source_listener SourceListener = {
      [](void*, wl_data_source*, const char*) {},
      &OnSend,
      &OnCancelled,
      [](void*, wl_data_source*) {},
      [](void*, wl_data_source*) {},
      [](void*, wl_data_source*, uint32_t) {}};
  static constexpr wl_callback_listener SyncListener = {&OnSynced};

  wl_display* display_;
  wl_event_queue* queue_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_data_device_manager* manager_ = nullptr;
  wl_data_device* device_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable caughtUp_;
  std::map<wl_data_offer*, std::vector<std::string>> offers_;  // with the types each offers
  wl_data_offer* selection_ = nullptr;                         // the clipboard's, among offers_
  wl_data_source* source_ = nullptr;                           // our copy's
  std::shared_ptr<const std::string> ownBytes_;
  std::string ownType_;
  uint64_t copies_ = 0;
  uint32_t inputSerial_ = 0;
  std::set<wl_callback*> syncs_;
  uint64_t syncsSent_ = 0;
  uint64_t syncsDone_ = 0;
  bool broken_ = false;
  std::list<TWriter> writers_;

  TFd wake_{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  std::jthread dispatcher_;  // last: it stops before anything it uses goes
};

TWaylandClipboard::TWaylandClipboard(wl_display* display)
    : device_(std::make_unique<TDevice>(display)) {}

TWaylandClipboard::~TWaylandClipboard() = default;

std::shared_ptr<const std::string> TWaylandClipboard::Read(
    const TTransferCancel& cancel, std::chrono::milliseconds silence) const {
  return device_->Read(cancel, silence);
}

void TWaylandClipboard::Offer(std::shared_ptr<const std::string> bytes) {
  device_->Offer(std::move(bytes));
}
