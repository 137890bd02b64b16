// qfxc: builds an effect description file (.qfx) from its text source.
//
//   qfxc <source.txt> <out.qfx>
//
// The source holds "what CODE" (the transition's four-character kind) and
// any number of "param CODE ID VALUE" lines (a four-character leaf with a
// 32-bit decimal value); "#" starts a comment. The file is a QuickTime atom
// container: the root atom "sean" with one leaf child per line.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (24 - 8 * i)));
}

bool codeOf(const std::string& s, uint32_t* out) {
    if (s.size() != 4) return false;
    *out = uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
    return true;
}

// A leaf: size, type, id, 2 reserved bytes, no children, 4 reserved bytes,
// the four data bytes.
void leaf(std::vector<uint8_t>& body, uint32_t type, uint32_t id, uint32_t value) {
    put32(body, 24);
    put32(body, type);
    put32(body, id);
    body.insert(body.end(), 8, 0);
    put32(body, value);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qfxc <source.txt> <out.qfx>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    std::vector<uint8_t> body;
    uint16_t children = 0;
    bool what = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        std::string code;
        uint32_t type = 0, id = 1, value = 0;
        if (word == "what") {
            if (!(words >> code) || !codeOf(code, &value)) {
                std::cerr << argv[1] << ":" << number << ": a four-character kind expected\n";
                return 1;
            }
            leaf(body, 0x77686174, 1, value); // "what"
            what = true;
        } else if (word == "param") {
            if (!(words >> code >> id >> value) || !codeOf(code, &type)) {
                std::cerr << argv[1] << ":" << number << ": param CODE ID VALUE expected\n";
                return 1;
            }
            leaf(body, type, id, value);
        } else {
            std::cerr << argv[1] << ":" << number << ": unknown line: " << word << "\n";
            return 1;
        }
        ++children;
    }
    if (!what) {
        std::cerr << argv[1] << ": no kind (what)\n";
        return 1;
    }
    std::vector<uint8_t> out;
    put32(out, uint32_t(20 + body.size()));
    put32(out, 0x7365616E); // "sean"
    put32(out, 1);
    out.insert(out.end(), {0, 0, uint8_t(children >> 8), uint8_t(children), 0, 0, 0, 0});
    out.insert(out.end(), body.begin(), body.end());
    std::ofstream file(argv[2], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
