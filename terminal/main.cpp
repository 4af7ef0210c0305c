// hideterm <host entry>: the terminal stand-in. Plays the script Marvoli.scr
// against the simulated service named by the host entry in HideTerm.INI.
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/dde_client.h"
#include "platform/files.h"
#include "platform/text.h"
#include "terminal/dde_link.h"
#include "terminal/host_entry.h"
#include "terminal/script.h"
#include "terminal/sim_service.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hideterm <host entry>\n");
    return 2;
  }
  std::string host = platform::FromSysPath(argv[1]);
  std::string error;
  auto entry = terminal::ReadHostEntry(host, &error);
  if (!entry) {
    std::fprintf(stderr, "hideterm: %s\n", platform::Cp932ToUtf8(error).c_str());
    return 2;
  }
  // The program answers at once; the long wait only spares a very slow machine.
  platform::DdeClient client(10 * 60 * 1000);
  bool connected = false;
  for (int i = 0; i < 50 && !connected; ++i) {
    connected = client.Connect("marvoli", "オートログイン"_sj, &error);
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!connected) {
    std::fprintf(stderr, "hideterm: %s\n", error.c_str());
    return 2;
  }
  terminal::SimService service(entry->serviceFolder);
  terminal::DdeLink link(client);
  terminal::TerminalScript script(link, service);
  auto code = script.Run();
  if (!code) {
    std::fprintf(stderr, "hideterm: %s\n", client.LastError().c_str());
    return 2;
  }
  return *code == 0 ? 0 : 1;
}
