// Precomposition of base letter + combining mark pairs, as the program
// applies it to file names and texts from the system.

#include "framework/text/tString.h"

#include <cstring>
#include <vector>

namespace {

struct MarkTable {
    char16_t mark;
    const char* bases;       // UTF-8
    const char* precomposed; // UTF-8, the same order
};

// One pass per mark, in this order; each table follows the Unicode canonical
// compositions. A lower-case i followed by U+0307 stays as it is.
const MarkTable kMarks[] = {
    {0x0300, "AaEeIiNnOoUu", "ÀàÈèÌìǸǹÒòÙù"},
    {0x0301, "AaCcEeGgIiLlNnOoRrSsUuYyZzΑΕΗΙΟΥΩαεηιουωГКгк",
     "ÁáĆćÉéǴǵÍíĹĺŃńÓóŔŕŚśÚúÝýŹźΆΈΉΊΌΎΏάέήίόύώЃЌѓќ"},
    {0x0302, "AaCcEeGgHhIiJjOoSsUuWwYy", "ÂâĈĉÊêĜĝĤĥÎîĴĵÔôŜŝÛûŴŵŶŷ"},
    {0x0303, "AaIiNnOoUu", "ÃãĨĩÑñÕõŨũ"},
    {0x0304, "AaEeIiOoUuYy", "ĀāĒēĪīŌōŪūȲȳ"},
    {0x0306, "AaEeGgIiOoUuУИиу", "ĂăĔĕĞğĬĭŎŏŬŭЎЙйў"},
    {0x0307, "AaCcEeGgIOoZz", "ȦȧĊċĖėĠġİȮȯŻż"},
    {0x0308, "AaEeIiOoUuYyΙΥιυϒЕІеі", "ÄäËëÏïÖöÜüŸÿΪΫϊϋϔЁЇёї"},
    {0x030A, "AaUu", "ÅåŮů"},
    {0x030B, "OoUu", "ŐőŰű"},
    {0x030C, "AaCcDdEeGgHhIijKkLlNnOoRrSsTtUuZz", "ǍǎČčĎďĚěǦǧȞȟǏǐǰǨǩĽľŇňǑǒŘřŠšŤťǓǔŽž"},
    {0x030F, "AaEeIiOoRrUu", "ȀȁȄȅȈȉȌȍȐȑȔȕ"},
    {0x0311, "AaEeIiOoRr", "ȂȃȆȇȊȋȎȏȒȓ"},
    {0x0327, "CcEeGgKkLlNnRrSsTt", "ÇçȨȩĢģĶķĻļŅņŖŗŞşŢţ"},
    {0x0328, "AaEeIiOoUu", "ĄąĘęĮįǪǫŲų"},
};

struct Composition {
    char16_t mark;
    std::u16string bases;
    std::u16string precomposed;
};

const std::vector<Composition>& compositions() {
    static const std::vector<Composition> table = [] {
        std::vector<Composition> out;
        for (const MarkTable& m : kMarks) {
            out.push_back({m.mark, plat::String::fromUTF8(m.bases).units(),
                           plat::String::fromUTF8(m.precomposed).units()});
        }
        return out;
    }();
    return table;
}

} // namespace

int wkxPrecomposeString(plat::String* text) {
    if (text == nullptr) return -50;
    for (const Composition& c : compositions()) {
        size_t index = 0;
        for (;;) {
            size_t position = text->find(c.mark, index);
            if (position == plat::String::npos) break;
            index = position;
            size_t base = position > 0 ? c.bases.find(text->at(position - 1))
                                       : std::u16string::npos;
            if (base == std::u16string::npos) {
                ++index;
                continue;
            }
            text->replace(position - 1, 2, plat::String(std::u16string(1, c.precomposed[base])));
        }
    }
    return 0;
}

int wkxPrecomposeUTF8(char* buffer) {
    if (buffer == nullptr) return -50;
    size_t room = std::strlen(buffer) + 1;
    auto text = plat::String::fromBytes(std::string_view(buffer, room - 1), plat::Encoding::UTF8);
    if (!text) return 0;
    int result = wkxPrecomposeString(&*text);
    // Precomposed text is never longer in UTF-8 than the decomposed one.
    std::string bytes = text->toBytes(plat::Encoding::UTF8);
    if (bytes.size() + 1 > room) return result;
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
    return result;
}
