#pragma once
// Whether the network can reach a host: its name resolves and a TCP
// connection to the port opens within the time-out (then closes at once).

#include <chrono>
#include <cstdint>
#include <string>

namespace plat {

bool isReachable(const std::string& host, uint16_t port, std::chrono::milliseconds timeout);

} // namespace plat
