#ifndef WENDREL_LOOPBACK_SERVER_H
#define WENDREL_LOOPBACK_SERVER_H

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wendrel::sys {

// A port provides a TCP server bound to 127.0.0.1 and nothing else: every
// connection is served side by side on the calling thread, so a client that
// is slow to send or to read holds up no other; each complete request head is
// handed on in the order the heads arrived; the interrupt and terminate
// signals (Ctrl-C, Ctrl-Break, closing the console on Windows) end serving.

using SteadyTime = std::chrono::steady_clock::time_point;

struct ServedReply {
  // Sent as they are; shared, so that a new set of records may replace the
  // one still being sent.
  std::shared_ptr<const std::string> bytes;
  // Otherwise the server's side is shut after the bytes and the connection
  // ends when the client closes it (closing at once could reset the
  // connection over a request still arriving and destroy the reply).
  bool keep_open = false;
};

// head: the request line and header lines, up to the empty line;
// arrived: when the head was read, before any head read after it was handled.
using RequestHandler = std::function<ServedReply(std::string_view head, SteadyTime arrived)>;

class LoopbackServer {
public:
  // Listens on 127.0.0.1:port (0: a free port the system picks) and takes
  // over the ending signals, which from now on only end run(); null, and
  // error set, when the port cannot be had.
  static std::unique_ptr<LoopbackServer> open(unsigned port, std::string &error);
  virtual ~LoopbackServer() = default;

  // The port listened on.
  virtual unsigned port() const = 0;
  // Serves until an ending signal comes, calling tick every interval between
  // the requests. A signal taken before the call ends it at once.
  virtual void run(const RequestHandler &handler, const std::function<void()> &tick,
                   std::chrono::milliseconds interval) = 0;
};

} // namespace wendrel::sys

#endif
