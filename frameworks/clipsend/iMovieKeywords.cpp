/*
 * Looks up the fixed words and number texts of a project file in a bundle's string table and fills
 * their placeholders with type-checked arguments. An accessor passes each lookup to its
 * translator, by default one shared by the whole process, and builds formatted, numeric and video
 * standard lookups on that single path. The progress descriptions at the end use the same checked
 * formatter, but take their formats from the general localized strings.
 */
#include "frameworks/clipsend/iMovieKeywords.h"

#include "frameworks/clipsend/ClipsendBundleID.h"

#include <cstdlib>

std::shared_ptr<iMovieKeywordTranslator> iMovieKeywordTranslator::sharedTranslator() {
    // A function-local static is built on the first call, and its initialization is thread-safe,
    // so every later caller gets the same translator.
    static const auto shared =
        std::make_shared<iMovieKeywordTranslator>(ClipsendBundleID::bundle(), "iMovieProject");
    return shared;
}

iMovieKeywordTranslator::iMovieKeywordTranslator(std::shared_ptr<plat::Bundle> bundle,
                                                 std::string keywordTable)
    : _bundle(std::move(bundle)), _keywordTable(std::move(keywordTable)) {}

std::string iMovieKeywordTranslator::keywordForKey(std::string_view key) const {
    // Without a bundle the key itself serves as the keyword.
    return _bundle ? _bundle->localizedString(key, "", _keywordTable) : std::string(key);
}

// Fills placeholders strictly from left to right, because the format comes from a table and may
// not fit the arguments. "%@ %u" with "Clip" and 3 gives "Clip 3"; with the two arguments swapped
// it gives nullopt. A lone % at the end, an unknown kind, or too few arguments also give nullopt.
std::optional<std::string> formatChecked(std::string_view format,
                                         const std::vector<KeywordArgument>& arguments) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 >= format.size()) return std::nullopt;
        const char kind = format[++i];
        // "%%" yields one percent sign and uses up no argument.
        if (kind == '%') {
            out += '%';
            continue;
        }
        if (next >= arguments.size()) return std::nullopt;
        const KeywordArgument& argument = arguments[next++];
        if (kind == '@') {
            if (!std::holds_alternative<std::string>(argument)) return std::nullopt;
            out += std::get<std::string>(argument);
        } else if (kind == 'u' || kind == 'd' || kind == 'i') {
            if (!std::holds_alternative<int64_t>(argument)) return std::nullopt;
            out += std::to_string(std::get<int64_t>(argument));
        } else {
            return std::nullopt;
        }
    }
    // Leftover arguments count as a mismatch too, so a format that lost a placeholder is rejected
    // instead of silently dropping a value.
    if (next != arguments.size()) return std::nullopt;
    return out;
}

iMovieFileAccessor::iMovieFileAccessor()
    : _translator(iMovieKeywordTranslator::sharedTranslator()) {}

// A null translator is replaced by the shared one, since keyword() dereferences _translator
// without a check.
iMovieFileAccessor::iMovieFileAccessor(std::shared_ptr<iMovieKeywordTranslator> translator)
    : _translator(translator ? std::move(translator) : iMovieKeywordTranslator::sharedTranslator()) {}

iMovieFileAccessor::~iMovieFileAccessor() = default;

std::string iMovieFileAccessor::keyword(std::string_view key) const {
    return _translator->keywordForKey(key);
}

std::string iMovieFileAccessor::formattedKeyword(std::string_view key,
                                                 const std::vector<KeywordArgument>& arguments) const {
    // If the table's format doesn't fit the arguments, the bare key is returned, so callers get no
    // error signal.
    if (auto filled = formatChecked(keyword(key), arguments)) return *filled;
    return std::string(key);
}

double iMovieFileAccessor::numberKeyword(std::string_view key) const {
    const std::string text = keyword(key);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start when it can't read a number, which gives 0; trailing text is
    // ignored, so "25 fps" reads as 25.
    return end == text.c_str() ? 0 : value;
}

namespace {

// Returns nullptr for an unknown ID, which the callers turn into a raised error.
const char* classicKeyOf(int standardID) {
    switch (standardID) {
    case iMovieExportVideoStandardNTSC:
        return "VideoStandardNTSC";
    case iMovieExportVideoStandardPAL:
        return "VideoStandardPAL";
    case iMovieExportVideoStandardIPod:
        return "VideoStandardiPod";
    default:
        return nullptr;
    }
}

} // namespace

std::optional<std::string> iMovieFileAccessor::videoStandardForID(int standardID) const {
    // ID 0 means no standard and gives nullopt; idForVideoStandard maps nullopt back to 0.
    if (standardID == 0) return std::nullopt;
    const char* key = classicKeyOf(standardID);
    if (!key) Clipsend::raiseInMethod(iMovieExportErrVideoStandard, "iMovieFileAccessor", this,
                                      "videoStandardForID:");
    return keyword(key);
}

std::optional<std::string> iMovieFileAccessor::iMovieHDVideoStandardForID(int standardID) const {
    if (standardID == 0) return std::nullopt;
    const char* key = classicKeyOf(standardID);
    if (!key) Clipsend::raiseInMethod(iMovieExportErrVideoStandard, "iMovieFileAccessor", this,
                                      "iMovieHDVideoStandardForID:");
    // The HD format has its own table entries under the same keys with a prefix, such as
    // "iMovieHD_VideoStandardPAL".
    return keyword(std::string("iMovieHD_") + key);
}

int iMovieFileAccessor::idForVideoStandard(const std::optional<std::string>& name) const {
    if (!name) return 0;
    // Reverses videoStandardForID by comparing the name with each classic keyword, not the HD
    // ones. A standard added to classicKeyOf must be listed here as well, or its name won't be
    // recognized.
    for (int id : {iMovieExportVideoStandardNTSC, iMovieExportVideoStandardPAL,
                   iMovieExportVideoStandardIPod})
        if (*name == keyword(classicKeyOf(id))) return id;
    Clipsend::raiseInMethod(iMovieExportErrVideoStandard, "iMovieFileAccessor", this,
                            "idForVideoStandard:");
}

std::optional<std::string> iMovieProcessStringManager::humanReadableDescriptionForProcess(
    int process, const std::string& name, int notification) {
    auto text = [&](const char* english, bool withName) {
        const std::string format = ClipsendBundleID::localizedString(english);
        std::vector<KeywordArgument> arguments;
        if (withName) arguments.emplace_back(name);
        if (auto filled = formatChecked(format, arguments)) return *filled;
        // The English text is the fallback when a translation's placeholders don't match.
        // Dereferencing unchecked relies on each English literal below having exactly one %@ when
        // withName is true and none otherwise.
        return *formatChecked(english, arguments);
    };
    // Canceling takes precedence over the process, so even an unknown process gets this text.
    if (notification == iMovieExportNotificationCanceling) return text("Canceling...", false);
    switch (process) {
    case iMovieExportProcessPreparing:
        return text("Preparing disc", false);
    case iMovieExportProcessTrack:
        return text("Creation of track %@", true);
    case iMovieExportProcessProjectFile:
        return text("Creation of project file %@", true);
    case iMovieExportProcessMoving:
        return text("Moving %@ to descination", true);
    default:
        return std::nullopt;
    }
}
