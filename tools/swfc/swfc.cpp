// swfc build OUT.swf SOURCE.swfs WORKDIR: compiles a movie source (see
// SwfCompiler.h) into a Flash movie.

#include "tools/swfc/SwfCompiler.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "build") {
        std::fprintf(stderr, "usage: swfc build OUT.swf SOURCE.swfs WORKDIR\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[4]);
        const std::vector<uint8_t> movie = swfc::compileMovie(argv[3], argv[4]);
        const std::string out = argv[2];
        std::ofstream file(out + ".part", std::ios::binary);
        file.write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
        file.close();
        if (!file) throw tools::Failure{out + ": cannot be written"};
        std::filesystem::rename(out + ".part", out);
    } catch (const tools::Failure& f) {
        std::fprintf(stderr, "swfc: %s\n", f.text.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "swfc: %s\n", e.what());
        return 1;
    }
    return 0;
}
