/*
 * Turns SVG and PNG files into pictures of premultiplied ARGB pixels at an exact size, and writes
 * such pictures out as PNG or TIFF. loadPicture checks the request and then either reads a PNG
 * with readPng or hands an SVG to renderSvg, which fills in the parameters, saves the text in the
 * work folder, runs rsvg-convert on it and reads the result with readPng too. Both ways thus pass
 * the one place where colours are multiplied by alpha. Problems are thrown as Failure with the
 * source line in front, except in fillParameters and the two writers, which are given no line.
 */
#include "tools/artc/ArtImages.h"

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

extern char** environ;

namespace artc {

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& file, const std::string& where) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Failure{where + ": cannot read " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a program with its arguments (no shell) and waits for it.
void run(const std::vector<std::string>& args, const std::string& where) {
    // These pointers borrow the strings of args, which must stay unchanged until the program has
    // been started.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report through errno, so the
    // message is made from e.
    const int e = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (e != 0) throw Failure{where + ": cannot start " + args[0] + ": " + std::strerror(e)};
    int status = 0;
    // A signal can interrupt the wait before the program has ended; only then is the wait
    // repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Both a death by signal and a nonzero exit code count as failure. The message quotes the last
    // argument, so callers put the input file last, as renderSvg does.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Failure{where + ": " + args[0] + " failed on " + args.back()};
}

// A name for the rendering of one file at one size with its parameters,
// stable from run to run.
std::string renderingName(const fs::path& svg, int width, int height, const Parameters& p) {
    // The map hands out its parameters in key order, so equal sets give the same key in whatever
    // order they were written. The size is left out here because it stands in the name in plain
    // digits.
    std::string key = svg.string();
    for (const auto& [k, v] : p)
        key += "|" + k + "=" + v;
    std::ostringstream name;
    name << svg.stem().string() << "-" << width << "x" << height << "-" << std::hex
         << std::hash<std::string>{}(key);
    return name.str();
}

} // namespace

// Gives the pixel as 0xAARRGGBB: the bytes 80 40 00 00 give 0x80400000. x and y are not checked
// and must lie inside the picture.
uint32_t Picture::pixel(int x, int y) const {
    const uint8_t* p = &argb[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Copies the text piece by piece, with `at` marking the first character not yet copied. Inserted
// values are not scanned again, so an "@" inside a value stays as it is. With d = 5, "a@b c@d@"
// first yields the name "b c", which is no parameter; "a@b c" is copied, the search resumes at the
// second "@", finds d, and the result is "a@b c5".
std::string fillParameters(const std::string& svg, const Parameters& parameters) {
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t open = svg.find('@', at);
        if (open == std::string::npos) break;
        const size_t close = svg.find('@', open + 1);
        // A last "@" without a partner is ordinary text and goes out with the rest after the loop.
        if (close == std::string::npos) break;
        const std::string name = svg.substr(open + 1, close - open - 1);
        // An empty name, from "@@", is not a parameter either.
        bool plain = !name.empty();
        for (char c : name)
            plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!plain) {
            // Not a parameter: keep the first "@" and look again from the second.
            out += svg.substr(at, close - at);
            at = close;
            continue;
        }
        auto it = parameters.find(name);
        if (it == parameters.end()) throw Failure{"the parameter " + name + " has no value"};
        out += svg.substr(at, open - at);
        out += it->second;
        at = close + 1;
    }
    out += svg.substr(at);
    return out;
}

Picture renderSvg(const fs::path& svg, int width, int height, const Parameters& parameters,
                  const fs::path& work, const std::string& where) {
    std::string text;
    try {
        text = fillParameters(readText(svg, where), parameters);
    } catch (const Failure& f) {
        // Failures of readText already begin with the source line and pass unchanged; those of
        // fillParameters know neither line nor file and get both here.
        if (f.text.rfind(where, 0) == 0) throw;
        throw Failure{where + ": " + svg.string() + ": " + f.text};
    }
    fs::create_directories(work);
    const std::string name = renderingName(svg, width, height, parameters);
    const fs::path filled = work / (name + ".svg"), png = work / (name + ".png");
    {
        // The inner block ends the stream's life, which writes out its buffer and closes the file
        // before rsvg-convert opens it.
        std::ofstream out(filled, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw Failure{where + ": cannot write " + filled.string()};
    }
    run({"rsvg-convert", "--width", std::to_string(width), "--height", std::to_string(height),
         "--format", "png", "--output", png.string(), filled.string()},
        where);
    Picture p = readPng(png, where);
    // Callers size their records by the numbers they asked for, so a rendering of another size is
    // refused.
    if (p.width != width || p.height != height)
        throw Failure{where + ": " + svg.string() + " rendered at " + std::to_string(p.width) +
                      " x " + std::to_string(p.height)};
    return p;
}

Picture loadPicture(const fs::path& file, int width, int height, const Parameters& parameters,
                    const fs::path& work, const std::string& where) {
    // The upper limit also keeps a row within the 16-bit row size of the bitmap records: 4096
    // pixels of 4 bytes are 16384.
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        throw Failure{where + ": a size of 1 to 4096 pixels expected"};
    if (!fs::exists(file)) throw Failure{where + ": no such file: " + file.string()};
    if (file.extension() == ".svg") return renderSvg(file, width, height, parameters, work, where);
    if (file.extension() != ".png") throw Failure{where + ": an .svg or .png file expected"};
    // Parameters on a PNG would have no effect, so they are reported rather than dropped.
    if (!parameters.empty()) throw Failure{where + ": parameters are for SVG files"};
    Picture p = readPng(file, where);
    if (p.width != width || p.height != height)
        throw Failure{where + ": " + file.string() + " is " + std::to_string(p.width) + " x " +
                      std::to_string(p.height)};
    return p;
}

Picture readPng(const fs::path& file, const std::string& where) {
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw Failure{where + ": not a PNG file: " + file.string()};
    // Set after the header is read, as that call fills in the file's own format. It makes libpng
    // convert any PNG to 8-bit ARGB, and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_ARGB;
    Picture p;
    p.width = int(image.width);
    p.height = int(image.height);
    p.argb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.argb.data(), 0, nullptr)) {
        png_image_free(&image);
        throw Failure{where + ": cannot read " + file.string()};
    }
    // Colours premultiplied by alpha, rounded to nearest.
    for (size_t i = 0; i < p.argb.size(); i += 4) {
        const unsigned a = p.argb[i];
        // With alpha 128 a colour of 200 becomes (25600 + 127) / 255 = 100. Alpha 255 leaves
        // colours alone, alpha 0 makes them 0, and no colour ends up above its alpha.
        for (size_t k = 1; k < 4; ++k)
            p.argb[i + k] = uint8_t((p.argb[i + k] * a + 127) / 255);
    }
    return p;
}

void writePng(const Picture& picture, const fs::path& file) {
    // libpng takes straight alpha: undo the premultiplication.
    std::vector<uint8_t> rgba(picture.argb.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned a = picture.argb[i];
        // With alpha 128 a stored 100 becomes (25500 + 64) / 128 = 199, which readPng turns into
        // 100 again. The cap at 255 catches colours greater than their alpha, and alpha 0 gives
        // black instead of a division by zero.
        for (size_t k = 0; k < 3; ++k)
            rgba[i + k] =
                a ? uint8_t(std::min(255u, (picture.argb[i + 1 + k] * 255 + a / 2) / a)) : 0;
        rgba[i + 3] = uint8_t(a);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGBA;
    fs::create_directories(file.parent_path());
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr))
        throw Failure{"cannot write " + file.string()};
}

void writeTiff(const Picture& picture, const fs::path& file) {
    fs::create_directories(file.parent_path());
    TIFF* t = TIFFOpen(file.c_str(), "w");
    if (!t) throw Failure{"cannot write " + file.string()};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(picture.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(picture.height));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Tells readers that the fourth sample is alpha already multiplied into the colours, which is
    // why the pixels go out without the division writePng makes.
    const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    // The whole picture forms a single strip.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(picture.height));
    std::vector<uint8_t> row(size_t(picture.width) * 4);
    bool ok = true;
    for (int y = 0; y < picture.height && ok; ++y) {
        const uint8_t* src = &picture.argb[size_t(y) * row.size()];
        for (size_t x = 0; x < size_t(picture.width); ++x) {
            // Moves alpha from the front of the pixel to its end, ARGB to RGBA.
            row[x * 4 + 0] = src[x * 4 + 1];
            row[x * 4 + 1] = src[x * 4 + 2];
            row[x * 4 + 2] = src[x * 4 + 3];
            row[x * 4 + 3] = src[x * 4 + 0];
        }
        ok = TIFFWriteScanline(t, row.data(), uint32_t(y), 0) >= 0;
    }
    // Closed before the throw, so that the handle is released after a failed row as well.
    TIFFClose(t);
    if (!ok) throw Failure{"cannot write " + file.string()};
}

} // namespace artc
