// SPDX-License-Identifier: GPL-3.0-or-later
// The two ends of a Wayland transfer's pipe, without a compositor: what a writer sends in pieces,
// pauses, silence or nothing becomes the text, a report or no paste at all; a writer of ours
// gives a slow reader every byte and lets one that goes away go.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/CaseName.h"
#include "vcl/editor/WaylandPipes.h"

namespace {

using namespace std::chrono_literals;

// What the other program does with its end: writes each piece after a pause, then closes it, or
// stops writing and keeps it open until the test ends.
struct ReadCase {
  const char* name;
  std::vector<std::string> pieces;
  std::chrono::milliseconds pause;
  bool stalls;
  bool cancelled;
  std::optional<std::string> expected;  // nothing: no paste; a report when !cancelled
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

// CR LF, a four-byte character (a surrogate pair in UTF-16) and bytes that form no sequence: the
// reader keeps them as they came, wherever the pieces cut them.
const std::string Mixed = "one\r\ntwo\xF0\x9F\x98\x80\xFF\xFE\x80three\r";

std::vector<std::string> CutAt(const std::string& bytes, std::vector<std::size_t> cuts) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  cuts.push_back(bytes.size());
  for (const std::size_t cut : cuts) {
    pieces.push_back(bytes.substr(from, cut - from));
    from = cut;
  }
  return pieces;
}

class PipeReads : public testing::TestWithParam<ReadCase> {};

TEST_P(PipeReads, GiveTheBytesAsTheyCame) {
  const ReadCase& c = GetParam();
  std::pair<TFd, TFd> ends = TransferPipe();
  TFd& readEnd = ends.first;
  TFd& writeEnd = ends.second;
  TTransferCancel cancel;
  if (c.cancelled) cancel.Cancel();
  std::jthread writer([&c, &writeEnd, fd = writeEnd.Get()](std::stop_token stop) {
    for (const std::string& piece : c.pieces) {
      std::this_thread::sleep_for(c.pause);
      ASSERT_EQ(::write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    }
    if (c.stalls) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(10ms);
    }
    writeEnd.Close();
  });

  std::optional<std::string> read;
  bool reported = false;
  try {
    read =
        ReadTransferPipe(readEnd, TSelection::Clipboard, "text/plain;charset=utf-8", cancel, 500ms);
  } catch (const TTransferError& error) {
    reported = !error.Sentence().empty();
  }

  EXPECT_EQ(read, c.expected);
  EXPECT_EQ(reported, !c.expected && !c.cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PipeReads,
    testing::Values(ReadCase{"WholeAtOnce", {Mixed}, 0ms, false, false, Mixed},
                    ReadCase{"CutInsideTheSurrogatePairsBytes", CutAt(Mixed, {9, 10, 11}), 40ms,
                             false, false, Mixed},
                    ReadCase{"CutInsideCrLfAndTheInvalidBytes", CutAt(Mixed, {4, 13, 14}), 40ms,
                             false, false, Mixed},
                    // Pauses each shorter than the silence allowed, together longer: the deadline
                    // runs from the last piece, not from the start.
                    ReadCase{"SlowButSteady", CutAt(Mixed, {2, 4, 6, 8, 10, 12, 14}), 100ms, false,
                             false, Mixed},
                    ReadCase{"StallsAfterAPiece", {"one\n"}, 0ms, true, false, std::nullopt},
                    ReadCase{"ClosesWithNothing", {}, 0ms, false, false, std::nullopt},
                    ReadCase{"Cancelled", {"one\n"}, 0ms, true, true, std::nullopt}),
    CaseName());

// What a reader reads from fd (not blocking) until the writer closes it or stopAfter bytes have
// come, a pause before each read.
std::string ReadSlowly(int fd, std::chrono::milliseconds pause, std::size_t stopAfter) {
  std::string read;
  std::vector<char> buffer(std::size_t{1} << 16);
  while (read.size() < stopAfter) {
    std::this_thread::sleep_for(pause);
    pollfd waiting{fd, POLLIN, 0};
    ::poll(&waiting, 1, -1);
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got <= 0) break;
    read.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return read;
}

// Four megabytes, many times what the pipe holds, with every byte value among them.
std::string Bytes() {
  std::string bytes(std::size_t{4} << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST(PipeWrites, ASlowReaderGetsEveryByte) {
  const std::string bytes = Bytes();
  auto [readEnd, writeEnd] = TransferPipe();
  std::jthread writer([&bytes, pipe = std::move(writeEnd)](std::stop_token stop) mutable {
    WriteTransferPipe(std::move(pipe), bytes, stop, 5000ms);
  });
  EXPECT_TRUE(ReadSlowly(readEnd.Get(), 1ms, bytes.size() + 1) == bytes);
}

// A reader that goes away half way ends the writer, which raises no SIGPIPE.
TEST(PipeWrites, AReaderThatGoesEndsTheWrite) {
  const std::string bytes = Bytes();
  auto [readEnd, writeEnd] = TransferPipe();
  std::jthread writer([&bytes, pipe = std::move(writeEnd)](std::stop_token stop) mutable {
    WriteTransferPipe(std::move(pipe), bytes, stop, 5000ms);
  });
  EXPECT_TRUE(ReadSlowly(readEnd.Get(), 0ms, 1000).substr(0, 1000) == bytes.substr(0, 1000));
  readEnd.Close();
  writer.join();  // would hang, or the process end, if the write went on
}

}  // namespace
