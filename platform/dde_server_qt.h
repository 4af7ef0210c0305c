#pragma once
// The program's DDE item server: one service and topic, text items, served on
// a Unix-domain socket from the Qt event loop (see dde_frame.h for framing).
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/dde_frame.h"

class QLocalServer;
class QLocalSocket;

namespace platform {

class DdeServer : public QObject {
 public:
  DdeServer(std::string service, std::string topic, QObject* parent = nullptr);
  ~DdeServer() override;

  // Listens on DdeDir()/<service in lower case>, replacing a stale socket.
  bool Listen(std::string* error);

  void AddItem(const std::string& item, std::vector<std::string> initialLines);
  // Replaces the item's text and sends it to every client advising the item.
  void SetItemText(const std::string& item, const std::vector<std::string>& lines);
  std::vector<std::string> ItemText(const std::string& item) const;

  // Runs after a poke replaced the item's text; the poke is acknowledged when it
  // returns. Never re-entered: frames arriving meanwhile wait in order.
  std::function<void(const std::string& item)> onPoke;

  // Peers of another user id are closed at once; tests move the expected id.
  void SetAllowedUid(uid_t uid) { allowedUid_ = uid; }

 private:
  struct Connection {
    QLocalSocket* socket = nullptr;
    DdeFrameReader reader;
    bool connected = false;  // CONNECT accepted
    bool closing = false;
    std::vector<std::string> advised;  // item keys
  };

  void OnNewConnection();
  void OnReadyRead(Connection* c);
  void OnDisconnected(Connection* c);
  // Handles every complete frame waiting on any connection, unless a poke
  // handler is running.
  void ProcessPending();
  bool HandleFrame(Connection* c, const DdeFrame& f);  // false: the server is gone
  void Send(Connection* c, const std::string& verb, const std::string& payload);
  void CloseWithError(Connection* c, const std::string& reason);
  void Reap();
  static std::string Key(const std::string& item);
  static std::string Joined(const std::vector<std::string>& lines);

  std::string service_;
  std::string topic_;
  QLocalServer* server_ = nullptr;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> items_;  // key -> name, lines
  uid_t allowedUid_;
  bool inHandler_ = false;
  bool processing_ = false;
  std::shared_ptr<bool> alive_;
};

}  // namespace platform
