/*
 * Chooses the class that will hold a record from its numeric code and creates an empty object of
 * it, which the record's data can then be read into. The choice rests on the code alone except for
 * the colour table, which also depends on what the definition holds at the moment of the call.
 */
#include "flash/swf/tagFactory.h"

#include "flash/swf/movieDef.h"
#include "flash/swf/buttons.h"
#include "flash/swf/displayTags.h"
#include "flash/swf/sounds.h"
#include "flash/swf/tagDefineBits.h"
#include "flash/swf/tagDefineFont.h"
#include "flash/swf/tagDefineShape.h"
#include "flash/swf/tagDefineText.h"

#include <new>

namespace swf {

// Each call returns a new heap object through a bare pointer, so the caller has to check it for
// null and take care of its lifetime.
tag* makeTag(uint16_t code, const movieDef& definition) {
    switch (code) {
    case codeEnd:
        return new (std::nothrow) tag(codeEnd);
    case codeShowFrame:
        return new (std::nothrow) tagShowFrame();
    // Codes that share a class are passed on to the constructor, which derives the version from
    // them.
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
    case codePlaceObject:
    case codePlaceObject2:
        return new (std::nothrow) tagPlaceObject(code);
    case codeRemoveObject:
    case codeRemoveObject2:
        return new (std::nothrow) tagRemoveObject(code);
    case codeSetBackgroundColor:
        return new (std::nothrow) tagSetBackgroundColor();
    case codeFrameLabel:
        return new (std::nothrow) tagFrameLabel();
    case codeDoAction:
        return new (std::nothrow) tagDoAction();
    case codeDefineSprite:
        return new (std::nothrow) tagDefineSprite();
    case codeDefineSound:
        return new (std::nothrow) tagDefineSound();
    case codeStartSound:
        return new (std::nothrow) tagStartSound();
    case codeDefineButton:
    case codeDefineButton2:
        return new (std::nothrow) tagDefineButton(code);
    case codeDefineButtonCxform:
        return new (std::nothrow) tagDefineButtonCxform();
    case codeDefineButtonSound:
        return new (std::nothrow) tagDefineButtonSound();
    case codeExtensions:
        return new (std::nothrow) xtagExtensions(xtagExtensions::fromFile);
    case codeColorXTable:
        // The null test must come first. A colour table met before the marker falls through to raw
        // data and is not converted later.
        if (definition.extensions() && definition.extensions()->recognised())
            return new (std::nothrow) xtagColorXTable();
        break;
    default:
        break;
    }
    // Reached by unlisted codes and by the refused colour table; the code is handed over so that
    // the object still carries it.
    return new (std::nothrow) tagData(code);
}

} // namespace swf
