/*
 * Walks the platform's components that match one description and prints a block of lines for each
 * between two banner lines, with EXMacTypes turning the numeric codes into readable text.
 */
#include "frameworks/fundora/EXComponents.h"

#include "frameworks/fundora/EXStringAdditions.h"

#include <cstdio>

void EXPrintAllComponentsForDescription(const plat::ComponentDescription* description) {
    if (!description) return;
    // The returned string is a temporary that lives until the end of the full printf call, so
    // taking c_str() from it there is valid.
    auto code = [](uint32_t value) { return EXMacTypes::stringWithFourCharCode(value).utf8(); };
    std::printf("********************** Components Info **********************\n");
    // The search is a cursor: 0 asks for the first match, each later call passes the previous
    // component, and 0 coming back ends the walk.
    for (plat::Component c = plat::findNextComponent(0, *description); c != 0;
         c = plat::findNextComponent(c, *description)) {
        plat::ComponentDescription found;
        std::string name, info;
        if (!plat::getComponentInfo(c, &found, &name, &info)) continue;
        std::printf("Component %s\n", name.c_str());
        std::printf("\tcomponentInfo: %s\n", info.c_str());
        std::printf("\tcomponentType: '%s'\n", code(found.componentType).c_str());
        std::printf("\tcomponentSubType: '%s'\n", code(found.componentSubType).c_str());
        std::printf("\tcomponentManufacturer: '%s'\n", code(found.componentManufacturer).c_str());
        std::printf("\tcomponentFlags: %lu\n", static_cast<unsigned long>(found.componentFlags));
        std::printf("\tcomponentFlagsMask: %lu\n",
                    static_cast<unsigned long>(found.componentFlagsMask));
    }
    std::printf("*************************************************************\n");
    std::fflush(stdout);
}
