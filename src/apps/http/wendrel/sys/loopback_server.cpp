// One implementation for both ports: standalone Asio hides the socket calls
// of POSIX and of Windows (IOCP) alike.
#include "apps/http/wendrel/sys/loopback_server.h"

#include <asio.hpp>

#include <array>
#include <csignal>
#include <deque>
#include <system_error>

namespace wendrel::sys {

namespace {

// A head that does not fit is no request the device would take either.
constexpr std::size_t kHeadMax = 8192;
// After a failed accept, before the next.
constexpr std::chrono::milliseconds kAcceptPause{100};

class Connection : public std::enable_shared_from_this<Connection> {
public:
  Connection(asio::ip::tcp::socket socket, const RequestHandler &handler)
      : socket_(std::move(socket)), handler_(handler)
  {
  }

  void read() { read_more(); }

private:
  void read_more()
  {
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(chunk_), [self](std::error_code ec, std::size_t n) { self->on_read(ec, n); });
  }

  void on_read(std::error_code ec, std::size_t n)
  {
    if (ec) {
      return; // closed or failed: the last reference goes with this handler
    }
    if (closing_) {
      read_more(); // drained until the client closes
      return;
    }
    pending_.append(chunk_.data(), n);
    const std::size_t end = pending_.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (pending_.size() < kHeadMax) {
        read_more();
      }
      return;
    }
    // Answered later, from the queue: every head that arrived together is
    // read and dated before the first answer, which may take a while.
    std::string head = pending_.substr(0, end + 2);
    pending_.erase(0, end + 4);
    auto self = shared_from_this();
    asio::post(socket_.get_executor(), [self, head = std::move(head), arrived = std::chrono::steady_clock::now()] {
      self->answer(head, arrived);
    });
  }

  void answer(const std::string &head, SteadyTime arrived)
  {
    reply_ = handler_(head, arrived);
    auto self = shared_from_this();
    asio::async_write(socket_, asio::buffer(*reply_.bytes), [self](std::error_code ec, std::size_t) {
      if (!ec) {
        self->after_reply();
      }
    });
  }

  void after_reply()
  {
    if (!reply_.keep_open) {
      std::error_code ignored;
      socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
      closing_ = true;
      read_more();
      return;
    }
    if (pending_.find("\r\n\r\n") != std::string::npos) {
      on_read({}, 0); // a pipelined request already read
    } else {
      read_more();
    }
  }

  asio::ip::tcp::socket socket_;
  const RequestHandler &handler_;
  std::array<char, 4096> chunk_{};
  std::string pending_;
  ServedReply reply_;
  bool closing_ = false;
};

class AsioServer : public LoopbackServer {
public:
  AsioServer() : acceptor_(io_), signals_(io_), timer_(io_), accept_pause_(io_) {}

  bool listen(unsigned port, std::string &error)
  {
    std::error_code ec;
    const asio::ip::tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    acceptor_.open(at.protocol(), ec);
#ifndef _WIN32
    // The port of a server just stopped, its connections still closing. On
    // Windows the same option would let a second server take a port in use.
    if (!ec) {
      acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    }
#endif
    if (!ec) {
      acceptor_.bind(at, ec);
    }
    if (!ec) {
      acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
      error = ec.message();
      return false;
    }
    port_ = acceptor_.local_endpoint().port();
    signals_.add(SIGINT);
    signals_.add(SIGTERM);
#ifdef _WIN32
    signals_.add(SIGBREAK);
#else
    signals_.add(SIGHUP);
#endif
    return true;
  }

  unsigned port() const override
  {
    return port_;
  }

  void run(const RequestHandler &handler, const std::function<void()> &tick,
           std::chrono::milliseconds interval) override
  {
    handler_ = handler;
    tick_ = tick;
    interval_ = interval;
    signals_.async_wait([this](std::error_code, int) { io_.stop(); });
    accept();
    schedule_tick();
    io_.run();
  }

private:
  void accept()
  {
    acceptor_.async_accept([this](std::error_code ec, asio::ip::tcp::socket socket) {
      if (!ec) {
        std::make_shared<Connection>(std::move(socket), handler_)->read();
        accept();
        return;
      }
      // Out of descriptors, say: the pending connection stays queued and
      // would fail again at once, so trying again without a pause spins.
      accept_pause_.expires_after(kAcceptPause);
      accept_pause_.async_wait([this](std::error_code) { accept(); });
    });
  }

  void schedule_tick()
  {
    timer_.expires_after(interval_);
    timer_.async_wait([this](std::error_code ec) {
      if (!ec) {
        tick_();
        schedule_tick();
      }
    });
  }

  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::signal_set signals_;
  asio::steady_timer timer_;
  asio::steady_timer accept_pause_;
  unsigned port_ = 0;
  RequestHandler handler_;
  std::function<void()> tick_;
  std::chrono::milliseconds interval_{1000};
};

} // namespace

std::unique_ptr<LoopbackServer> LoopbackServer::open(unsigned port, std::string &error)
{
  auto server = std::make_unique<AsioServer>();
  if (!server->listen(port, error)) {
    return nullptr;
  }
  return server;
}

} // namespace wendrel::sys
