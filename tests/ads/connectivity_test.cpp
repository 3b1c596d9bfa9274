// The connectivity check against a small HTTP server on loopback that the test runs: a 200
// answer is online; a 404, no answer within 5 s, or nothing listening is offline.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "ads_fixture.h"

namespace {

// Accepts one connection and answers it with `status`, or holds it unanswered when status is 0.
class LoopbackServer {
 public:
  explicit LoopbackServer(int status) : status_(status) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so parallel runs do not collide; getsockname then
    // reads back the one chosen for url().
    addr.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Listening starts before the thread and before the constructor returns, so a client that
    // connects early waits in the backlog instead of being refused.
    listen(fd_, 4);
    thread_ = std::thread([this] {
      const int client = accept(fd_, nullptr, nullptr);
      // accept also fails when the destructor shuts the socket down before any client came; the
      // thread then just ends.
      if (client < 0) return;
      char buffer[2048];
      (void)!read(client, buffer, sizeof buffer);
      if (status_ != 0) {
        const std::string reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)!write(client, reply.data(), reply.size());
      } else {
        while (!stop_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      close(client);
    });
  }
  ~LoopbackServer() {
    // The order matters: the flag releases a thread holding a client unanswered, the shutdown
    // wakes one still waiting in accept, and only then can join return.
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int status_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

using adstest::AdsTest;

TEST_F(AdsTest, TheConnectivityCheckIsOnlineOnlyForA200Answer) {
  Install();
  const struct {
    int status;  // 0: the server never answers
    bool online;
  } cases[] = {{200, true}, {404, false}, {0, false}};
  for (const auto& c : cases) {
    // One server per case, since each serves a single connection; it is torn down at the end of
    // the pass.
    LoopbackServer server(c.status);
    ads->connectivityUrl = server.url();
    std::optional<bool> result;
    const auto start = std::chrono::steady_clock::now();
    ads->StartRoutine(ads->CheckInternetConnection([&](bool online) { result = online; }));
    // The check runs in real time, so frames are stepped with short sleeps. The 15 s cap turns a
    // check that never finishes into a failed assertion instead of a hang.
    while (!result && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(result) << c.status;
    EXPECT_EQ(*result, c.online) << c.status;
    if (c.status == 0) {
      EXPECT_GE(seconds, 4.9);  // the 5 s time-out, not sooner
      EXPECT_LT(seconds, 10.0);
    }
  }
  // Nothing listening at all.
  std::optional<bool> result;
  ads->connectivityUrl = "http://127.0.0.1:1/";
  ads->StartRoutine(ads->CheckInternetConnection([&](bool online) { result = online; }));
  // 600 rounds of 5 ms are about 3 s of sleeping, less than the 5 s time-out: a refused connection
  // should be reported without waiting that long.
  for (int i = 0; i < 600 && !result; ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
}

}  // namespace
