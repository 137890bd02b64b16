// artc: the art compiler of the content build.
//
//   artc build OUTFOLDER SOURCE WORKFOLDER
//       compiles an art source (see ArtCompiler.h) into OUTFOLDER/TYPE.ID
//       files for qrvk; OUTFOLDER is emptied first
//   artc png|tiff OUTPUT FILE W H [K=V ...]
//       renders one SVG (its @K@ parameters filled in) into a PNG or TIFF
//       file of the bundle
//
// A faulty source is refused with its line named, and nothing is written.

#include "tools/artc/ArtCompiler.h"
#include "tools/artc/ArtImages.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fputs("usage: artc build OUTFOLDER SOURCE WORKFOLDER\n"
               "       artc png|tiff OUTPUT FILE W H [K=V ...]\n",
               stderr);
    return 2;
}

int build(const fs::path& out, const fs::path& source, const fs::path& work) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw artc::Failure{source.string() + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    const artc::Resources resources =
        artc::compile(text.str(), source.string(), {source.parent_path(), work});
    fs::remove_all(out);
    fs::create_directories(out);
    for (const auto& [name, bytes] : resources) {
        std::ofstream file(out / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) throw artc::Failure{(out / name).string() + ": cannot be written"};
    }
    return 0;
}

int render(const std::string& kind, int argc, char** argv) {
    const fs::path output = argv[2], file = argv[3];
    const std::string where = file.string();
    artc::Parameters parameters;
    for (int i = 6; i < argc; ++i) {
        const std::string w = argv[i];
        const size_t eq = w.find('=');
        if (eq == std::string::npos || eq == 0)
            throw artc::Failure{where + ": a parameter K=V expected: " + w};
        parameters[w.substr(0, eq)] = w.substr(eq + 1);
    }
    const int width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    const artc::Picture p = artc::loadPicture(file, width, height, parameters,
                                              output.parent_path() / ".artc", where);
    const fs::path temporary = output.string() + ".part";
    if (kind == "png")
        artc::writePng(p, temporary);
    else
        artc::writeTiff(p, temporary);
    fs::rename(temporary, output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "build" && argc == 5) return build(argv[2], argv[3], argv[4]);
        if ((command == "png" || command == "tiff") && argc >= 6)
            return render(command, argc, argv);
        return usage();
    } catch (const artc::Failure& f) {
        std::fprintf(stderr, "artc: %s\n", f.text.c_str());
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "artc: %s\n", e.what());
    }
    return 1;
}
