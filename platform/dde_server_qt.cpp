/*
 * Accepts local socket clients, checks their user id and answers their frames from a table of text
 * items. Received bytes go into the connection's reader, ProcessPending takes frames from all
 * connections in turn, and HandleFrame changes items or answers through Send. A poke handler may
 * run a nested event loop or even destroy the server, so inHandler_ and processing_ hold back
 * parsing and reaping, and alive_ tells code still on the stack whether the object exists.
 * Connections are marked closing first and freed later by Reap, because signal lambdas and running
 * calls hold raw pointers to them.
 */
#include "platform/dde_server_qt.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

namespace {
// A peer may queue a few frames while a handler runs; beyond this it is flooding.
constexpr std::size_t kMaxBuffered = 4 * (kDdeMaxPayload + 32);
}  // namespace

DdeServer::DdeServer(std::string service, std::string topic, QObject* parent)
    : QObject(parent),
      service_(std::move(service)),
      topic_(std::move(topic)),
      allowedUid_(::getuid()),
      alive_(std::make_shared<bool>(true)) {}

// Calls still on the stack hold their own copy of alive_, so they can read the false set here
// after the members are gone.
DdeServer::~DdeServer() {
  *alive_ = false;
  // The socket lambdas capture raw Connection pointers, which die with connections_, so their
  // signals are cut first.
  for (auto& c : connections_)
    if (c->socket) c->socket->disconnect(this);
}

bool DdeServer::Listen(std::string* error) {
  std::string path;
  try {
    path = SysPath(DdeSocketPath(service_));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  QString qpath = QString::fromUtf8(path.c_str());
  if (!server_) {
    server_ = new QLocalServer(this);
    // Limits the socket file to the current user, and has to be set before listen creates it.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
  }
  // The instance lock guarantees no live server owns this path.
  QLocalServer::removeServer(qpath);
  if (!server_->listen(qpath)) {
    if (error) *error = server_->errorString().toStdString();
    return false;
  }
  return true;
}

// Items are looked up by this upper-case form, while the spelling given at registration is kept
// beside the lines for payloads and handlers.
std::string DdeServer::Key(const std::string& item) { return AsciiUpper(item); }

// Puts CR LF between lines only: {"a", "b"} gives "a\r\nb". An empty list and a single empty line
// both give an empty text.
std::string DdeServer::Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// Replaces an item of the same key without telling clients that advise it; SetItemText is the call
// that notifies.
void DdeServer::AddItem(const std::string& item, std::vector<std::string> initialLines) {
  items_[Key(item)] = {item, std::move(initialLines)};
}

void DdeServer::SetItemText(const std::string& item, const std::vector<std::string>& lines) {
  std::string key = Key(item);
  auto it = items_.find(key);
  // An unknown item is created under the name given here; a known one keeps its stored spelling,
  // whatever case the caller used.
  if (it == items_.end()) it = items_.emplace(key, std::make_pair(item, std::vector<std::string>{})).first;
  it->second.second = lines;
  // The NUL separates item name from text, the same layout a POKE payload has.
  std::string payload = it->second.first + '\0' + Joined(lines);
  for (auto& c : connections_) {
    if (c->closing) continue;
    if (std::find(c->advised.begin(), c->advised.end(), key) != c->advised.end())
      Send(c.get(), "ADVDATA", payload);
  }
}

// An unknown item gives the same empty list as an item without lines.
std::vector<std::string> DdeServer::ItemText(const std::string& item) const {
  auto it = items_.find(Key(item));
  return it == items_.end() ? std::vector<std::string>{} : it->second.second;
}

void DdeServer::OnNewConnection() {
  while (server_->hasPendingConnections()) {
    QLocalSocket* s = server_->nextPendingConnection();
    if (!s) break;
    struct ucred cred {};
    socklen_t len = sizeof cred;
    int fd = static_cast<int>(s->socketDescriptor());
    // The user id comes from the kernel, not from anything the peer sends. A descriptor or query
    // that fails counts as a refusal.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != allowedUid_) {
      s->abort();
      s->deleteLater();
      continue;
    }
    auto conn = std::make_unique<Connection>();
    // The pointer stays valid when connections_ grows, since the vector moves the unique_ptrs and
    // not the Connection objects.
    Connection* c = conn.get();
    c->socket = s;
    connections_.push_back(std::move(conn));
    connect(s, &QLocalSocket::readyRead, this, [this, c] { OnReadyRead(c); });
    connect(s, &QLocalSocket::disconnected, this, [this, c] { OnDisconnected(c); });
    // Bytes that arrived before readyRead was connected may raise no further signal, so they are
    // read now.
    if (s->bytesAvailable() > 0) OnReadyRead(c);
  }
}

void DdeServer::OnReadyRead(Connection* c) {
  if (c->closing) {
    // Input after the decision to close is drained and dropped.
    c->socket->readAll();
    return;
  }
  QByteArray data = c->socket->readAll();
  c->reader.Feed(data.constData(), static_cast<std::size_t>(data.size()));
  // Counts the whole unparsed backlog, before any frame is cut: the limit is 4 * (65536 + 32) =
  // 262272 bytes.
  if (c->reader.Buffered() > kMaxBuffered) {
    CloseWithError(c, "too much data");
    return;
  }
  ProcessPending();
}

void DdeServer::OnDisconnected(Connection* c) {
  c->closing = true;
  // Never delete a connection from inside a signal: its frame may be in hand.
  QMetaObject::invokeMethod(this, [this] { Reap(); }, Qt::QueuedConnection);
}

void DdeServer::Reap() {
  // ProcessPending and a running handler still use Connection pointers, so nothing may be freed
  // under them. ProcessPending calls Reap again when it finishes, which catches up on what was
  // skipped here.
  if (inHandler_ || processing_) return;
  connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                    [this](const std::unique_ptr<Connection>& c) {
                                      if (!c->closing) return false;
                                      if (c->socket && c->socket->state() != QLocalSocket::UnconnectedState)
                                        return false;  // still sending its last frame
                                      if (c->socket) {
                                        // The lambdas hold the Connection about to be freed, so
                                        // they are disconnected before it goes.
                                        c->socket->disconnect(this);
                                        c->socket->deleteLater();
                                      }
                                      return true;
                                    }),
                     connections_.end());
}

// Takes at most one frame from each connection per pass and repeats until a pass finds none, so a
// client with a long queue cannot starve the others.
void DdeServer::ProcessPending() {
  // A call from a nested event loop returns here; the bytes are already in the reader, and the
  // outer loop finds them later.
  if (inHandler_ || processing_) return;
  processing_ = true;
  auto alive = alive_;
  bool progress = true;
  while (progress) {
    progress = false;
    // By index: a handler's nested event loop may accept new connections.
    for (std::size_t i = 0; i < connections_.size(); ++i) {
      Connection* c = connections_[i].get();
      if (c->closing) continue;
      // A local copy, so bytes fed to the same reader during the handler cannot alter the frame
      // being handled.
      DdeFrame frame;
      std::string reason;
      switch (c->reader.Next(&frame, &reason)) {
        case DdeFrameReader::Result::kFrame:
          progress = true;
          // After the server's destruction no member may be touched, not even to reset
          // processing_, hence the direct return.
          if (!HandleFrame(c, frame) || !*alive) return;  // the server went away in a handler
          break;
        case DdeFrameReader::Result::kMalformed:
          CloseWithError(c, reason);
          break;
        case DdeFrameReader::Result::kNeedMore:
          break;
      }
    }
  }
  processing_ = false;
  Reap();
}

bool DdeServer::HandleFrame(Connection* c, const DdeFrame& f) {
  const std::string& v = f.verb;
  if (v == "CONNECT") {
    std::size_t nul = f.payload.find('\0');
    // The payload is service, NUL, topic, both compared ignoring case. A refused CONNECT does not
    // undo an earlier accepted one.
    if (nul != std::string::npos && EqualsIgnoreCase(f.payload.substr(0, nul), service_) &&
        EqualsIgnoreCase(f.payload.substr(nul + 1), topic_)) {
      c->connected = true;
      Send(c, "OK", "");
    } else {
      Send(c, "ERR", "no such service or topic");
    }
    return true;
  }
  if (!c->connected) {
    Send(c, "ERR", "not connected");
    return true;
  }
  if (v == "POKE") {
    std::size_t nul = f.payload.find('\0');
    if (nul == std::string::npos) {
      Send(c, "ERR", "poke without item");
      return true;
    }
    std::string key = Key(f.payload.substr(0, nul));
    auto it = items_.find(key);
    if (it == items_.end()) {
      Send(c, "ERR", "no such item");
      return true;
    }
    // Copied because the handler may change the item table or destroy the server while it still
    // uses the name.
    std::string name = it->second.first;
    // Stored before the handler runs, so ItemText already gives it the new text. Advising clients,
    // the poking one included, therefore get ADVDATA before the ACK.
    SetItemText(name, SplitLines(f.payload.substr(nul + 1)));
    auto alive = alive_;
    inHandler_ = true;
    if (onPoke) {
      try {
        onPoke(name);
      } catch (...) {
        // A handler's failure must not stop the server; the handler shows its own errors.
      }
    }
    // Checked after normal return and after an exception alike, before the first access to a
    // member.
    if (!*alive) return false;
    inHandler_ = false;
    if (!c->closing) Send(c, "ACK", "");
    return true;
  }
  if (v == "REQUEST" || v == "ADVISE" || v == "UNADVISE") {
    std::string key = Key(f.payload);
    auto it = items_.find(key);
    if (it == items_.end()) {
      Send(c, "ERR", "no such item");
      return true;
    }
    if (v == "REQUEST") {
      Send(c, "DATA", Joined(it->second.second));
    } else {
      auto& adv = c->advised;
      // Removing the key first keeps it unique: a second ADVISE does not double the ADVDATA, and
      // UNADVISE without a prior ADVISE is simply acknowledged.
      adv.erase(std::remove(adv.begin(), adv.end(), key), adv.end());
      if (v == "ADVISE") adv.push_back(key);
      Send(c, "ACK", "");
    }
    return true;
  }
  Send(c, "ERR", "unknown verb");
  return true;
}

void DdeServer::Send(Connection* c, const std::string& verb, const std::string& payload) {
  if (c->closing || !c->socket) return;
  // Frames are limited both ways; a peer could not read a longer one.
  std::string bytes = payload.size() > kDdeMaxPayload ? EncodeDdeFrame("ERR", "item text too large")
                                                      : EncodeDdeFrame(verb, payload);
  c->socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Out at once: a handler may end the program before the event loop runs again.
  c->socket->flush();
}

void DdeServer::CloseWithError(Connection* c, const std::string& reason) {
  // Must precede closing = true, because Send drops everything for a closing connection.
  Send(c, "ERR", reason);
  c->closing = true;
  // Flushes the answer, then closes; "disconnected" reaps the connection.
  c->socket->disconnectFromServer();
  // A socket already unconnected may emit no further "disconnected", so the reap is queued here
  // too; a surplus one finds nothing to do.
  if (c->socket->state() == QLocalSocket::UnconnectedState)
    QMetaObject::invokeMethod(this, [this] { Reap(); }, Qt::QueuedConnection);
}

}  // namespace platform
