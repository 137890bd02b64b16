// A tool for the connection tests: connects to the name in argv[1] and acts
// out the mode in argv[2].
//   ask       asks {"Message": "ask"} and sends back {"Message": "got", "Reply": answer}
//   nondict   sends a frame holding an array
//   oversize  sends the length of a frame over the limit
//   hang      sends {"Message": "hello"}, then sleeps
//   crash     sends {"Message": "hello"}, then dies by SIGSEGV
//   exit3     exits with status 3 without a word

#include "platform/ipc/ToolConnection.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

using namespace plat;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[2];
    if (mode == "exit3") return 3;
    auto client = ToolClient::connect(argv[1], 20, std::chrono::milliseconds(100));
    if (!client) return 4;
    if (mode == "ask") {
        ValueRef answer = client->ask(*Value::dictionary({{"Message", Value::string("ask")}}));
        if (!answer) return 5;
        client->send(*Value::dictionary(
            {{"Message", Value::string("got")}, {"Reply", answer->get("Reply")}}));
        return 0;
    }
    if (mode == "nondict") {
        std::vector<uint8_t> frame;
        encodeToolFrame(*Value::array({Value::integer(1)}), kToolFrameMaxFromTool, &frame);
        client->sendRaw(frame);
        client->receive(5000);
        return 0;
    }
    if (mode == "oversize") {
        const uint32_t n = uint32_t(kToolFrameMaxFromTool + 1);
        const uint8_t header[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        client->sendRaw(header);
        client->receive(5000);
        return 0;
    }
    client->send(*Value::dictionary({{"Message", Value::string("hello")}}));
    if (mode == "hang") {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (mode == "crash") {
        // The default action, whatever handler a sanitizer installed.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    return 0;
}
