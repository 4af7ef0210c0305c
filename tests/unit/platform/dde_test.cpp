/*
 * Drives a DdeServer on the test's event loop with blocking clients on a second thread, over a
 * local socket. A frame is a verb, a blank, the payload length in decimal and a newline, then the
 * payload; a poke's payload is the item name, a NUL and the text. A poke replaces the item's
 * lines, runs onPoke and is answered with ACK only after the handler ends, while a request reads
 * the lines back and an advise has each change sent. Client code stores its results in locals of
 * the test, which are compared once RunClient has returned.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde_client.h"
#include "platform/dde_server_qt.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using platform::DdeClient;
using platform::DdeServer;

namespace {

// Gives each test a new server with one item that already holds a line. env_ is declared before
// server_, so the temporary environment exists before the server and outlives it.
class DdeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because Qt's event loops need an application object, and both the server and the
    // nested loops in the handlers depend on them.
    testing_support::EnsureCoreApp();
    server_ = std::make_unique<DdeServer>("marvoli", "オートログイン"_sj);
    server_->AddItem("DdeServerItem1", {"ErrorCode 3"});
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a server
    // that does not listen.
    ASSERT_TRUE(server_->Listen(&error)) << error;
  }
  void TearDown() override {
    server_.reset();
  }

  // Runs the client code on a thread while the event loop serves it.
  void RunClient(const std::function<void()>& body) { testing_support::RunWhileServing(body); }

  // Reports a failed connection and returns it as a bool, because an ASSERT in here could not end
  // the caller's lambda. Callers return early on false.
  static bool ConnectClient(DdeClient& c) {
    std::string error;
    bool ok = c.Connect("marvoli", "オートログイン"_sj, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  testing_support::TempEnv env_{nullptr};
  std::unique_ptr<DdeServer> server_;
};

std::string Frame(const std::string& verb, const std::string& payload) {
  return platform::EncodeDdeFrame(verb, payload);
}

}  // namespace

TEST(DdeFrameReader, CutsFramesAndRejectsBadHeaders) {
  platform::DdeFrameReader r;
  platform::DdeFrame f;
  std::string why;
  // The length is given explicitly because the payload holds a NUL, which would otherwise end the
  // string after "a".
  std::string two = Frame("POKE", std::string("a\0b", 3)) + Frame("ACK", "");
  r.Feed(two.data(), 5);  // header cut in the middle
  EXPECT_EQ(r.Next(&f, &why), platform::DdeFrameReader::Result::kNeedMore);
  r.Feed(two.data() + 5, two.size() - 5);
  ASSERT_EQ(r.Next(&f, &why), platform::DdeFrameReader::Result::kFrame);
  EXPECT_EQ(f.verb, "POKE");
  EXPECT_EQ(f.payload, std::string("a\0b", 3));
  ASSERT_EQ(r.Next(&f, &why), platform::DdeFrameReader::Result::kFrame);
  EXPECT_EQ(f.verb, "ACK");
  EXPECT_EQ(f.payload, "");

  struct Case { std::string bytes; platform::DdeFrameReader::Result want; };
  // 65536 is the largest length allowed: it waits for its payload, while 65537 is refused on the
  // header alone. An overlong number or verb is refused even before its newline arrives, so a peer
  // cannot make the reader collect an endless header. "POKE 1" may still grow and has to wait.
  const Case cases[] = {
      {"POKE 65536\n", platform::DdeFrameReader::Result::kNeedMore},
      {"POKE 65537\n", platform::DdeFrameReader::Result::kMalformed},
      {"POKE 1048576\n", platform::DdeFrameReader::Result::kMalformed},
      {"POKE 99999999999999999999", platform::DdeFrameReader::Result::kMalformed},
      {"poke 1\nx", platform::DdeFrameReader::Result::kMalformed},
      {"POKE  1\nx", platform::DdeFrameReader::Result::kMalformed},
      {"POKE 1x\n", platform::DdeFrameReader::Result::kMalformed},
      {"POKE\n", platform::DdeFrameReader::Result::kMalformed},
      {" 1\nx", platform::DdeFrameReader::Result::kMalformed},
      {"ABCDEFGHIJKLMNOPQ", platform::DdeFrameReader::Result::kMalformed},
      {"POKE 1", platform::DdeFrameReader::Result::kNeedMore},
  };
  for (const auto& c : cases) {
    // A new reader for each row, so that bytes left from one case do not run into the next.
    platform::DdeFrameReader rr;
    rr.Feed(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(rr.Next(&f, &why), c.want) << c.bytes;
  }
}

TEST_F(DdeTest, PokeReplacesTheLinesAndRequestJoinsThemWithCrLf) {
  std::vector<std::vector<std::string>> seen;
  server_->onPoke = [&](const std::string& item) {
    EXPECT_EQ(item, "DdeServerItem1");
    // Read inside the handler to show that the item already holds the poked lines when onPoke
    // runs.
    seen.push_back(server_->ItemText(item));
  };
  std::optional<std::string> initial, after, mixed;
  RunClient([&] {
    DdeClient c;
    if (!ConnectClient(c)) return;
    initial = c.Request("DdeServerItem1");
    // The item is found ignoring case, and the handler is still given the registered spelling,
    // which the EXPECT_EQ in onPoke checks.
    EXPECT_TRUE(c.Poke("ddeserveritem1", "Command"));
    after = c.Request("DdeServerItem1");
    EXPECT_TRUE(c.Poke("DdeServerItem1", "a\r\nb\nc\rd\r\n"));
    mixed = c.Request("DdeServerItem1");
    EXPECT_TRUE(c.Poke("DdeServerItem1", "メール送信"_sj));
  });
  EXPECT_EQ(initial, "ErrorCode 3");
  EXPECT_EQ(after, "Command");
  EXPECT_EQ(mixed, "a\r\nb\r\nc\r\nd");  // no final line break, no empty last line
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::vector<std::string>{"Command"});
  EXPECT_EQ(seen[1], (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(seen[2], std::vector<std::string>{"メール送信"_sj});
}

TEST_F(DdeTest, HandlerAnswerIsInTheItemWhenThePokeIsAcknowledged) {
  // Atomic because the handler sets it on the event loop's thread while the client reads it on its
  // own.
  std::atomic<bool> handlerDone{false};
  server_->onPoke = [&](const std::string& item) {
    // A modal box: a nested event loop runs while the handler is busy.
    QEventLoop nested;
    QTimer::singleShot(80, &nested, &QEventLoop::quit);
    nested.exec();
    server_->SetItemText(item, {"OK"});
    handlerDone = true;
  };
  std::optional<std::string> answer;
  bool ackEarly = false, doneAtAck = false;
  RunClient([&] {
    DdeClient c;
    if (!ConnectClient(c)) return;
    // Sent as a bare frame because Poke waits for the ACK itself and would leave no chance to look
    // for an early one.
    c.SendFrame("POKE", std::string("DdeServerItem1\0Ver_1.17", 24));
    // 30 ms is well inside the handler's 80 ms, so a reply here would have been sent too soon. The
    // wait that runs out leaves the connection usable for the next read.
    ackEarly = c.ReadReply(30).has_value();  // nothing before the handler ends
    auto ack = c.ReadReply(2000);
    ASSERT_TRUE(ack.has_value());
    EXPECT_EQ(ack->verb, "ACK");
    doneAtAck = handlerDone;
    answer = c.Request("DdeServerItem1");
  });
  EXPECT_FALSE(ackEarly);
  EXPECT_TRUE(doneAtAck);
  EXPECT_EQ(answer, "OK");
}

TEST_F(DdeTest, FramesWaitInOrderWhileAHandlerIsBusy) {
  std::vector<std::string> events;
  // The handler's nested loop would let a second poke in if the server did not hold frames back.
  // depth counts the handlers now running, so a maxDepth of 1 proves that none overlapped.
  int depth = 0, maxDepth = 0;
  server_->onPoke = [&](const std::string& item) {
    std::string word = server_->ItemText(item).at(0);
    maxDepth = std::max(maxDepth, ++depth);
    events.push_back("enter " + word);
    QEventLoop nested;
    QTimer::singleShot(40, &nested, &QEventLoop::quit);
    nested.exec();
    server_->SetItemText(item, {"answer " + word});
    events.push_back("leave " + word);
    --depth;
  };
  std::vector<std::string> replies;
  RunClient([&] {
    DdeClient a, b;
    if (!ConnectClient(a) || !ConnectClient(b)) return;
    // Pipelined: the second poke and the request arrive during the first handler.
    a.SendRaw(Frame("POKE", std::string("DdeServerItem1\0one", 18)) +
              Frame("POKE", std::string("DdeServerItem1\0two", 18)) + Frame("REQUEST", "DdeServerItem1"));
    // A short pause within the first handler's 40 ms, meant to let b's request arrive while that
    // handler is still busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    b.SendFrame("REQUEST", "DdeServerItem1");
    for (int i = 0; i < 3; ++i) {
      auto f = a.ReadReply(2000);
      replies.push_back(f ? f->verb + ":" + f->payload : "timeout");
    }
    auto fb = b.ReadReply(2000);
    replies.push_back(fb ? fb->verb + ":" + fb->payload : "timeout");
  });
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"enter one", "leave one", "enter two", "leave two"}));
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0], "ACK:");
  EXPECT_EQ(replies[1], "ACK:");
  EXPECT_EQ(replies[2], "DATA:answer two");
  // b's request waited for the first handler, not for its own turn on a.
  EXPECT_TRUE(replies[3] == "DATA:answer one" || replies[3] == "DATA:answer two") << replies[3];
}

TEST_F(DdeTest, AdviseSendsEveryChangeUntilUnadvised) {
  // The handler changes the item again, so one poke makes two changes: first the poked text, then
  // these two lines. Both notices can still be read after Poke has returned.
  server_->onPoke = [&](const std::string& item) { server_->SetItemText(item, {"$1", "$2"}); };
  std::vector<std::pair<std::string, std::string>> got;
  bool moreAfterUnadvise = true;
  RunClient([&] {
    DdeClient c;
    if (!ConnectClient(c)) return;
    EXPECT_TRUE(c.Advise("DdeServerItem1"));
    EXPECT_TRUE(c.Poke("DdeServerItem1", "Command"));
    while (auto d = c.NextAdvData(50)) got.push_back(*d);
    EXPECT_TRUE(c.Unadvise("DdeServerItem1"));
    EXPECT_TRUE(c.Poke("DdeServerItem1", "Command"));
    moreAfterUnadvise = c.NextAdvData(50).has_value();
  });
  ASSERT_EQ(got.size(), 2u);  // the poke's own text, then the handler's
  EXPECT_EQ(got[0], std::make_pair(std::string("DdeServerItem1"), std::string("Command")));
  EXPECT_EQ(got[1], std::make_pair(std::string("DdeServerItem1"), std::string("$1\r\n$2")));
  EXPECT_FALSE(moreAfterUnadvise);
}

TEST_F(DdeTest, RefusesWrongServiceTopicItemAndRequestsBeforeConnect) {
  int pokes = 0;
  server_->onPoke = [&](const std::string&) { ++pokes; };
  RunClient([&] {
    DdeClient c;
    std::string error;
    // The service is right but the topic is wrong, so a server is reached and refuses. The same
    // client object can connect again after a failure, and the service name matches in capitals
    // too.
    EXPECT_FALSE(c.Connect("marvoli", "ログイン"_sj, &error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_FALSE(c.Connect("other", "オートログイン"_sj, &error));  // no such socket
    EXPECT_TRUE(c.Connect("MARVOLI", "オートログイン"_sj, &error)) << error;
    EXPECT_FALSE(c.Request("NoSuchItem").has_value());
    EXPECT_FALSE(c.Poke("NoSuchItem", "x"));
    EXPECT_FALSE(c.Advise("NoSuchItem"));
    EXPECT_TRUE(c.Request("DdeServerItem1").has_value());  // still open after ERR
  });
  // A raw socket that pokes without CONNECT.
  std::optional<platform::DdeFrame> reply;
  RunClient([&] {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = platform::SysPath(platform::DdeSocketPath("marvoli"));
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The length 16 is 14 for the item name, 1 for the NUL and 1 for the text. The frame itself is
    // well formed, so only the absent CONNECT can be the reason for ERR.
    std::string f = Frame("POKE", std::string("DdeServerItem1\0x", 16));
    ASSERT_EQ(::write(fd, f.data(), f.size()), static_cast<ssize_t>(f.size()));
    char buf[64];
    ssize_t n = ::read(fd, buf, sizeof buf);
    platform::DdeFrameReader r;
    if (n > 0) r.Feed(buf, static_cast<std::size_t>(n));
    platform::DdeFrame fr;
    std::string why;
    if (r.Next(&fr, &why) == platform::DdeFrameReader::Result::kFrame) reply = fr;
    ::close(fd);
  });
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->verb, "ERR");
  // The ERR alone would not show that nothing happened; the handler count and the unchanged text
  // do.
  EXPECT_EQ(pokes, 0);
  EXPECT_EQ(server_->ItemText("DdeServerItem1"), std::vector<std::string>{"ErrorCode 3"});
}

TEST_F(DdeTest, HostileInputClosesThatConnectionAndTheServerGoesOn) {
  int pokes = 0;
  server_->onPoke = [&](const std::string&) {
    ++pokes;
    throw std::runtime_error("handler failed");  // must not reach the event loop
  };
  struct Case { const char* name; std::string bytes; };
  std::vector<Case> cases = {
      {"1 MiB frame", "POKE 1048576\n" + std::string(1 << 20, 'x')},
      {"oversized by one", "POKE 65537\n" + std::string(65537, 'x')},
      {"bad header", "HELLO WORLD\n"},
      {"lower-case verb", "poke 3\nabc"},
      {"no length", "POKE \n"},
  };
  std::string randomBytes;
  // A fixed seed makes a failure repeatable.
  std::srand(7);
  for (int i = 0; i < 4096; ++i) randomBytes += static_cast<char>(std::rand() & 0xFF);
  cases.push_back({"random bytes", randomBytes});
  for (const auto& c : cases) {
    std::optional<platform::DdeFrame> reply;
    bool closed = false;
    RunClient([&] {
      DdeClient cl;
      if (!ConnectClient(cl)) return;
      cl.SendRaw(c.bytes);
      reply = cl.ReadReply(2000);
      // An empty reply alone could also be a timeout, so the error text has to confirm that the
      // server closed the connection.
      closed = !cl.ReadReply(2000).has_value() && cl.LastError() == "connection closed";
    });
    ASSERT_TRUE(reply.has_value()) << c.name;
    EXPECT_EQ(reply->verb, "ERR") << c.name;
    EXPECT_TRUE(closed) << c.name;
  }
  // A frame cut in the middle, then the peer goes away.
  RunClient([&] {
    DdeClient cl;
    if (!ConnectClient(cl)) return;
    // The header promises 100 bytes but only the 9 of "DdeServer" follow. The client goes out of
    // scope right after, which leaves the server with half a frame.
    cl.SendRaw("POKE 100\nDdeServer");
  });
  std::optional<std::string> text;
  bool pokeAcked = false;
  RunClient([&] {
    DdeClient cl;
    if (!ConnectClient(cl)) return;
    pokeAcked = cl.Poke("DdeServerItem1", "after");
    text = cl.Request("DdeServerItem1");
  });
  EXPECT_TRUE(pokeAcked);
  // The handler threw, yet the poke was acknowledged and its text kept, since the lines are stored
  // before the handler runs. The count of 1 shows that none of the bad input reached it.
  EXPECT_EQ(text, "after");
  EXPECT_EQ(pokes, 1);
}

TEST_F(DdeTest, AnItemTooLargeForAFrameIsRefusedNotSentCut) {
  // Set on the server directly, as 70000 bytes exceed the 65536 a frame may carry. The refusal
  // must leave the connection open: the same client then pokes and reads a small text.
  server_->SetItemText("DdeServerItem1", {std::string(70000, 'x')});
  bool got = true, after = false;
  RunClient([&] {
    DdeClient c;
    if (!ConnectClient(c)) return;
    got = c.Request("DdeServerItem1").has_value();
    after = c.Poke("DdeServerItem1", "small") && c.Request("DdeServerItem1") == std::optional<std::string>("small");
  });
  EXPECT_FALSE(got);
  EXPECT_TRUE(after);
}

TEST_F(DdeTest, PeerOfAnotherUserIsClosedAtOnce) {
  // Allowing only some other uid makes the test's own process the foreign user, so no second
  // account is needed.
  server_->SetAllowedUid(::getuid() + 1);
  std::string error;
  bool ok = true;
  RunClient([&] {
    DdeClient c(1000);
    ok = c.Connect("marvoli", "オートログイン"_sj, &error);
  });
  EXPECT_FALSE(ok);
  EXPECT_NE(error, "timeout");  // closed at once, not left hanging
  EXPECT_FALSE(error.empty());
  // With its own uid allowed again the same server accepts a client, so the refusal did not stop
  // it from listening.
  server_->SetAllowedUid(::getuid());
  RunClient([&] {
    DdeClient c(1000);
    ok = c.Connect("marvoli", "オートログイン"_sj, &error);
  });
  EXPECT_TRUE(ok) << error;
}

TEST_F(DdeTest, ClientWaitsEndAfterTheTimeout) {
  // Keeps the ACK back for 1000 ms against the client's limit of 100 ms. A wait that lasted until
  // the handler's end would break the bound of 900 ms.
  server_->onPoke = [&](const std::string&) {
    QEventLoop nested;
    QTimer::singleShot(1000, &nested, &QEventLoop::quit);
    nested.exec();
  };
  bool ok = true;
  std::string error;
  long ms = 0;
  RunClient([&] {
    DdeClient c(100);
    if (!ConnectClient(c)) return;
    auto t0 = std::chrono::steady_clock::now();
    ok = c.Poke("DdeServerItem1", "slow");
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    error = c.LastError();
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "timeout");
  EXPECT_LT(ms, 900);  // the handler still runs; the wait did not
}
