// A build without Asio: "-serve:" fails with this reason.
#include "apps/http/wendrel/sys/loopback_server.h"

namespace wendrel::sys {

std::unique_ptr<LoopbackServer> LoopbackServer::open(unsigned, std::string &error)
{
  error = "this build of wendrel has no socket support (Asio was missing when it was built)";
  return nullptr;
}

} // namespace wendrel::sys
