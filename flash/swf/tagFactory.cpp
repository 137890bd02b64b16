#include "flash/swf/tagFactory.h"

#include "flash/swf/movieDef.h"
#include "flash/swf/tagDefineBits.h"
#include "flash/swf/tagDefineFont.h"
#include "flash/swf/tagDefineShape.h"
#include "flash/swf/tagDefineText.h"

#include <new>

namespace swf {

tag* makeTag(uint16_t code, const movieDef& definition) {
    switch (code) {
    case codeEnd:
        return new (std::nothrow) tag(codeEnd);
    case codeShowFrame:
        return new (std::nothrow) tagShowFrame();
    case codeDefineShape:
    case codeDefineShape2:
    case codeDefineShape3:
        return new (std::nothrow) tagDefineShape(code);
    case codeDefineFont:
    case codeDefineFont2:
        return new (std::nothrow) tagDefineFont(code);
    case codeDefineText:
    case codeDefineText2:
        return new (std::nothrow) tagDefineText(code);
    case codeDefineBits:
        return new (std::nothrow) tagDefineBits();
    case codeJPEGTables:
        return new (std::nothrow) tagJPEGTables();
    case codeDefineBitsLossless:
        return new (std::nothrow) tagDefineBitsLossLess();
    case codeDefineBitsJPEG2:
        return new (std::nothrow) tagDefineBitsJPEG2();
    case codeExtensions:
        return new (std::nothrow) xtagExtensions(xtagExtensions::fromFile);
    case codeColorXTable:
        if (definition.extensions() && definition.extensions()->recognised())
            return new (std::nothrow) xtagColorXTable();
        break;
    default:
        break;
    }
    return new (std::nothrow) tagData(code);
}

} // namespace swf
