// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextPieces.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Pieces on their way from the thread that makes them to the one that takes them in, at most
// PiecesAhead at a time, in buffers that go back and forth. Every member is guarded by mutex_.
class PieceRelay {
 public:
  // The maker's side: hands every piece of pieces over, then says it has finished, with the
  // failure that ended it if any.
  void Make(const TTextPieces& pieces) noexcept {
    std::exception_ptr failure;
    try {
      pieces([this](std::string_view piece) {
        // In parts of a fixed size, whatever the pieces' size: the buffers on their way add
        // little to the memory a long text takes. A document takes any bytes in any parts.
        for (std::size_t at = 0; at < piece.size(); at += PartBytes)
          Hand(piece.substr(at, PartBytes));
      });
    } catch (const Stopped&) {
      // the taker gave up: nothing more to hand over
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    made_ = true;
    failure_ = failure;
    changed_.notify_all();
  }

  // The taker's side: the next piece into piece; false once the maker has finished and every
  // piece has been taken.
  bool Take(std::string& piece) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || made_; });
    if (ready_.empty()) return false;
    piece = std::move(ready_.front());
    ready_.pop_front();
    return true;
  }

  // The taker is done with piece: its buffer goes back to the maker.
  void GiveBack(std::string&& piece) {
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(piece));
    --inFlight_;
    changed_.notify_all();
  }

  // The taker gave up: the maker stops at its next piece.
  void Stop() noexcept {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

  // Raises what ended the maker, if anything did. Call it once the maker has finished.
  void RaiseMakersFailure() {
    const std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // Two: one piece taken in while the next is made.
  static constexpr int PiecesAhead = 2;
  // Large enough that handing a part over costs nothing beside copying it.
  static constexpr std::size_t PartBytes = std::size_t{256} << 10;

  struct Stopped {};

  void Hand(std::string_view piece) {
    std::string buffer;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopped_ || inFlight_ < PiecesAhead; });
      if (stopped_) throw Stopped();
      ++inFlight_;
      if (!spare_.empty()) {
        buffer = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    buffer.assign(piece);  // outside the lock: the taker goes on meanwhile
    const std::lock_guard lock(mutex_);
    ready_.push_back(std::move(buffer));
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> ready_;   // made, not yet taken, in order
  std::vector<std::string> spare_;  // taken in, for reuse
  int inFlight_ = 0;                // pieces handed over and not yet given back
  bool made_ = false;
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void RelayPieces(const TTextPieces& pieces,
                 const std::function<void(std::string_view piece)>& put) {
  PieceRelay relay;
  std::jthread maker;  // after relay: ended before relay goes
  try {
    maker = std::jthread([&relay, &pieces] { relay.Make(pieces); });
  } catch (const std::system_error&) {
    return pieces(put);  // no second thread: made and taken in turn
  }
  try {
    std::string piece;
    while (relay.Take(piece)) {
      put(piece);
      relay.GiveBack(std::move(piece));
    }
  } catch (...) {
    relay.Stop();
    throw;  // maker's destructor waits for it
  }
  maker.join();
  relay.RaiseMakersFailure();
}
