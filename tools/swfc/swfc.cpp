// swfc build OUT.swf SOURCE.swfs WORKDIR: compiles a movie source (see
// SwfCompiler.h) into a Flash movie.
// swfc thumb OUT IN.swf: frame 1 drawn by the default renderer onto white
// at the library's thumbnail size, as a packed 32-bit bitmap record (the
// form the library panels draw their cells from).
// swfc strip OUT.png IN.swf WIDTH HEIGHT: frames 1, n/3, 2n/3 and n side by side.
// swfc toon OUT.t3da THUMB SCORE.t3ds WORKDIR: a 3-D animation's frames (see
// ToonFrames.h) into a multi-frame container, and its first frame as the
// library thumbnail (the packed record thumb writes).

#include "tools/swfc/SwfCompiler.h"
#include "tools/swfc/MovieFrames.h"
#include "tools/swfc/ToonFrames.h"

#include "documents/files/LibraryItems.h"
#include "tools/artc/ArtRecords.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw tools::Failure{path + ": cannot be read"};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& out, const void* data, size_t size) {
    std::ofstream file(out + ".part", std::ios::binary);
    file.write(static_cast<const char*>(data), std::streamsize(size));
    file.close();
    if (!file) throw tools::Failure{out + ": cannot be written"};
    std::filesystem::rename(out + ".part", out);
}

int thumb(const std::string& out, const std::string& in) {
    const int side = Pictorion::kLibraryThumbnailSide;
    const artc::Picture frame = swfc::drawMovieFrames(readAll(in), {1}, side, side).at(0);
    const artc::Bytes record = artc::zlibBitmap(frame);
    writeAll(out, record.data(), record.size());
    return 0;
}

int toon(const std::string& out, const std::string& thumbnail, const std::string& score,
         const std::string& work) {
    const swfc::Toon compiled = swfc::compileToon(score, work);
    const artc::Bytes record =
        artc::zlibBitmap(swfc::toonThumbnail(compiled.firstFrame, Pictorion::kLibraryThumbnailSide));
    writeAll(out, compiled.container.data(), compiled.container.size());
    writeAll(thumbnail, record.data(), record.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "thumb" && argc == 4) return thumb(argv[2], argv[3]);
        if (command == "toon" && argc == 6) return toon(argv[2], argv[3], argv[4], argv[5]);
        if (command == "strip" && argc == 6) {
            artc::writePng(swfc::filmStrip(readAll(argv[3]), std::stoi(argv[4]), std::stoi(argv[5])), argv[2]);
            return 0;
        }
    } catch (const tools::Failure& f) {
        std::fprintf(stderr, "swfc: %s\n", f.text.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "swfc: %s\n", e.what());
        return 1;
    }
    if (argc != 5 || command != "build") {
        std::fprintf(stderr, "usage: swfc build OUT.swf SOURCE.swfs WORKDIR\n"
                             "       swfc thumb OUT IN.swf\n"
                             "       swfc strip OUT.png IN.swf WIDTH HEIGHT\n"
                             "       swfc toon OUT.t3da THUMB SCORE.t3ds WORKDIR\n");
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
