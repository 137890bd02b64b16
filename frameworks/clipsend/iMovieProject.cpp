/*
 * Turns a list of clips into the text of a project file and reads such a text back. The parser
 * looks up key words in the file to find its versions, its video standard and its last used shelf
 * row; the builder produces headers and clip entries from the same keyword table. The project
 * joins the two: it reads the destination first, reconciles each added clip's standard with its
 * own, and lets flush build the text that writeToFile then encodes and stores. Clips should be
 * written to disk before flush, because writing settles their file names and, for provided clips,
 * their frame counts.
 */
#include "frameworks/clipsend/iMovieProject.h"

#include "platform/core/PropertyList.h"
#include "platform/core/String.h"
#include "platform/core/bundle/Bundle.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// ---- the text on disk

namespace iMovieProjectText {

// The converted count decides the encoding: one character that Mac OS Roman lacks leaves it below
// the length, and the whole text then goes out as big-endian UTF-16 behind the bytes FE FF, the
// mark by which decode recognises it.
std::string encode(const std::string& utf8) {
    const plat::String text = plat::String::fromUTF8(utf8);
    size_t converted = 0;
    std::string roman = text.toBytes(plat::Encoding::MacRoman, false, &converted);
    if (converted == text.length()) return roman;
    return text.toBytes(plat::Encoding::UTF16BE, false).insert(0, "\xFE\xFF");
}

// Either byte order of the mark selects UTF-16. Bytes that cannot be converted give an empty text,
// which callers cannot tell from an empty file.
std::string decode(const std::string& bytes) {
    const bool bom = bytes.size() >= 2 && ((uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF) ||
                                          (uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE));
    auto text = plat::String::fromBytes(bytes, bom ? plat::Encoding::UTF16 : plat::Encoding::MacRoman);
    return text ? text->utf8() : std::string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return decode(bytes.str());
}

bool writeFile(const std::string& path, const std::string& utf8) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string bytes = encode(utf8);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so a failure at that point still shows in the stream
    // state returned below.
    out.close();
    return bool(out);
}

} // namespace iMovieProjectText

// ---- building

namespace {

constexpr char kCR = '\r';

// The CR goes between elements and not after the last one. An element that is itself a CR
// therefore yields three in a row: "a", CR, "b" becomes "a", two blank lines, "b"; as the last
// element it ends the text with two CRs.
std::string joinedByCR(const std::vector<std::string>& elements) {
    std::string out;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i) out += kCR;
        out += elements[i];
    }
    return out;
}

// The text in the 8-bit encoding, characters it lacks dropped.
std::string lossyRoman(const std::string& utf8) {
    const plat::String text = plat::String::fromUTF8(utf8);
    std::string roman;
    // Each UTF-16 unit is converted on its own, so one that fails does not affect its neighbours.
    for (char16_t unit : text.units()) {
        size_t converted = 0;
        std::string one = plat::String(std::u16string(1, unit)).toBytes(plat::Encoding::MacRoman, false, &converted);
        roman += converted == 1 ? one : std::string("?");
    }
    roman.erase(std::remove(roman.begin(), roman.end(), '?'), roman.end());
    auto back = plat::String::fromBytes(roman, plat::Encoding::MacRoman);
    return back ? back->utf8() : std::string();
}

} // namespace

std::unique_ptr<iMovieProjectFileBuilder> iMovieProjectFileBuilder::fileBuilder(
    std::shared_ptr<iMovieKeywordTranslator> translator) {
    return std::make_unique<iMovieProjectFileBuilder>(std::move(translator));
}

std::string iMovieProjectFileBuilder::_convertString(const std::string& text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), ' ', ':');
    return out;
}

// Tries the application's own comment first, then its info string put into the framework's format.
// Any exception gives an empty line instead, so a missing bundle text cannot stop a project from
// being built.
std::string iMovieProjectFileBuilder::_creatorComment() const {
    try {
        auto application = plat::Bundle::main();
        const std::string own = application->localizedString("iMovieExportCreatorComment", "", "");
        // Getting the key itself back is taken to mean that the application has no such entry.
        if (own != "iMovieExportCreatorComment") return own;
        const std::string info = application->localizedString("CFBundleGetInfoString", "", "InfoPlist");
        return formattedKeyword("CreatorComment", {lossyRoman(info)});
    } catch (...) {
        return {};
    }
}

// The external version comes before the version because _versionIsCorrect searches forward in that
// order. The closing CR element leaves the text at the start of a new line, ready for the first
// shelf entry. Without a standard name the value stays empty, and containsProjectHeader then
// reports no header.
std::string iMovieProjectFileBuilder::projectHeaderForVideoStandard(
    const std::optional<std::string>& standardName) const {
    const std::string empty(1, kCR);
    return joinedByCR({keyword("Header"), _creatorComment(), empty, keyword("DefaultExternalVersion"),
                       keyword("DefaultVersion"), empty,
                       formattedKeyword("VideoStandardFmt", {standardName.value_or("")}),
                       keyword("DefaultProjectSelection"), keyword("DefaultPlayHead"),
                       keyword("DefaultAudioTrackMute"), empty});
}

// The shelf is a grid three columns wide, filled row by row: fileIndex 7 lands in column 7 % 3 = 1
// and row 7 / 3 = 2. The last element ends the entry with two CRs, so entries can be appended one
// after another.
std::string iMovieProjectFileBuilder::shelfForClipName(const std::string& clipName,
                                                       const std::string& file, unsigned totalFrames,
                                                       unsigned first, unsigned last,
                                                       unsigned fileIndex) const {
    return joinedByCR({formattedKeyword("ShelfNameFmt", {clipName}),
                       formattedKeyword("ShelfFileFmt", {_convertString(file)}),
                       formattedKeyword("DefaultShelfFileDescFmt",
                                        {int64_t(totalFrames), int64_t(first), int64_t(last)}),
                       formattedKeyword("ShelfPositionFmt", {int64_t(fileIndex % 3), int64_t(fileIndex / 3)}),
                       std::string(1, kCR)});
}

// Holds only the project-wide values; flush adds the clip array afterwards under
// iMovieHDVideoTrackKey. Both the keys and the standard name come through the keyword table, while
// the other values are fixed here.
plat::ValueRef iMovieProjectFileBuilder::iMovieHDProjectHeaderForVideoStandard(
    const std::optional<std::string>& standardName) const {
    using plat::Value;
    auto d = Value::dictionary();
    d->set(keyword("audioClips"), Value::array());
    d->set(keyword("audioTrashClips"), Value::array());
    d->set(keyword("lastClipUniqueID"), Value::integer(1));
    d->set(keyword("playheadPosition"), Value::integer(0));
    d->set(keyword("relativePlayHeadPosition"), Value::real(0.5));
    d->set(keyword("selectionEndFrame"), Value::integer(-1));
    d->set(keyword("selectionStartFrame"), Value::integer(-1));
    d->set(keyword("selectionType"), Value::integer(0));
    d->set(keyword("timelineZoom"), Value::real(1.0));
    d->set(keyword("version"), Value::string("4.0"));
    d->set(keyword("videoStandard"), Value::string(standardName.value_or("")));
    d->set(keyword("videoTrashClips"), Value::array());
    d->set(keyword("writingApplicationName"), Value::string("iMovie"));
    d->set(keyword("writingApplicationVersion"), Value::string("6.0"));
    return d;
}

// Uses the same three-column grid as the classic entry, but keeps the file name as it is, without
// turning spaces into colons. fileIndex also serves as the clip's unique ID, so it must differ
// between the clips of one project.
plat::ValueRef iMovieProjectFileBuilder::iMoviewHDShelfForClipName(const std::string& clipName,
                                                                   const std::string& file,
                                                                   unsigned first, unsigned last,
                                                                   unsigned fileIndex) const {
    using plat::Value;
    auto d = Value::dictionary();
    d->set(keyword("class"), Value::string("video"));
    d->set(keyword("file"), Value::string(file));
    d->set(keyword("in"), Value::integer(first));
    d->set(keyword("mediaHandlePost"), Value::integer(0));
    d->set(keyword("name"), Value::string(clipName));
    d->set(keyword("out"), Value::integer(last));
    d->set(keyword("shelfX"), Value::integer(fileIndex % 3));
    d->set(keyword("shelfY"), Value::integer(fileIndex / 3));
    d->set(keyword("thumb"), Value::integer(0));
    d->set(keyword("track"), Value::integer(0));
    d->set(keyword("type"), Value::integer(1));
    d->set(keyword("uniqueID"), Value::integer(fileIndex));
    d->set(keyword("version"), Value::integer(4));
    return d;
}

std::string iMovieProjectFileBuilder::iMovieHDVideoTrackKey() const {
    return keyword("videoClips");
}

// ---- parsing

namespace {

// A scanner over the text that skips blanks (and line ends when asked)
// before what it reads.
class Scanner {
  public:
    // The text is held by reference and must outlive the scanner. The position only moves forward,
    // so keys have to be looked for in the order in which they stand in the text.
    Scanner(const std::string& text, bool skipLineEnds) : text_(text), lineEnds_(skipLineEnds) {}
    bool atEnd() {
        skip();
        return at_ >= text_.size();
    }
    // Comparing this before and after a round of reads shows whether anything was consumed.
    size_t position() const { return at_; }
    // Moves up to the next `target`; false (at the end) when there is none.
    bool upTo(const std::string& target) {
        skip();
        if (target.empty()) return false;
        // A hit leaves the position at the start of the target, so take must follow to get past
        // it. A miss moves to the end, which makes later reads fail as well; an empty target moves
        // past blanks at most.
        const size_t found = text_.find(target, at_);
        if (found == std::string::npos) {
            at_ = text_.size();
            return false;
        }
        at_ = found;
        return true;
    }
    bool take(const std::string& target) {
        skip();
        if (target.empty() || text_.compare(at_, target.size(), target) != 0) return false;
        at_ += target.size();
        return true;
    }
    bool number(double* out) {
        skip();
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        // Read in single precision on purpose to match the limits in _versionIsCorrect, which are
        // narrowed to float before comparing.
        const float value = std::strtof(start, &end);
        if (end == start) return false;
        at_ += size_t(end - start);
        *out = value;
        return true;
    }
    bool integer(long* out) {
        skip();
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        const long value = std::strtol(start, &end, 10);
        if (end == start) return false;
        at_ += size_t(end - start);
        *out = value;
        return true;
    }
    // Everything up to the next CR (or the end).
    std::string upToLineEnd() {
        // The CR itself stays unread. When only blanks are skipped, a value with nothing after its
        // separator gives an empty string.
        skip();
        size_t end = text_.find(kCR, at_);
        if (end == std::string::npos) end = text_.size();
        std::string read = text_.substr(at_, end - at_);
        at_ = end;
        return read;
    }

  private:
    void skip() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            const bool blank = c == ' ' || c == '\t';
            const bool lineEnd = c == '\r' || c == '\n';
            if (!(blank || (lineEnds_ && lineEnd))) break;
            ++at_;
        }
    }
    const std::string& text_;
    bool lineEnds_;
    size_t at_ = 0;
};

} // namespace

// A missing file passes the version check as an empty text, so a new project gets a parser without
// a header rather than an error.
std::unique_ptr<iMovieProjectFileParser> iMovieProjectFileParser::parserWithContentsOfFile(
    const std::string& path, std::shared_ptr<iMovieKeywordTranslator> translator) {
    return parserWithText(iMovieProjectText::readFile(path), std::move(translator));
}

std::unique_ptr<iMovieProjectFileParser> iMovieProjectFileParser::parserWithText(
    const std::string& text, std::shared_ptr<iMovieKeywordTranslator> translator) {
    return std::make_unique<iMovieProjectFileParser>(text, std::move(translator));
}

iMovieProjectFileParser::iMovieProjectFileParser(std::string text,
                                                 std::shared_ptr<iMovieKeywordTranslator> translator)
    : iMovieFileAccessor(std::move(translator)), _projectFile(std::move(text)) {
    // The check reads _projectFile, so the text has to be moved into the member first.
    if (!_versionIsCorrect())
        Clipsend::raiseInMethod(iMovieExportErrProjectVersion, "iMovieProjectFileParser", this,
                                "initWithContentsOfFile:");
}

bool iMovieProjectFileParser::_versionIsCorrect() const {
    // An empty text has no version to check and stands for a project not yet written.
    if (_projectFile.empty()) return true;
    const std::string separator = keyword("KeyFromValueSeparator");
    Scanner scan(_projectFile, true);
    double external = 0, version = 0;
    // The results of upTo can be ignored: a key that is not found leaves the scanner at the end,
    // and the take that follows fails. The second search starts behind the first number, so it
    // cannot match within the part already read.
    scan.upTo(keyword("ExternalVersionKey"));
    scan.upTo(separator);
    const bool readExternal = scan.take(separator) && scan.number(&external);
    scan.upTo(keyword("VersionKey"));
    scan.upTo(separator);
    const bool readVersion = scan.take(separator) && scan.number(&version);
    // Both numbers must be present and at or below their limits. The limits are narrowed to float
    // because the file's numbers were: with a limit of 1.1, a file's 1.1 reads as about 1.10000002
    // and would exceed the double 1.1.
    return readExternal && readVersion &&
           external <= float(numberKeyword("MaxSupportedExternalVersionValue")) &&
           version <= float(numberKeyword("MaxSupportedVersionValue"));
}

std::optional<std::string> iMovieProjectFileParser::_videoStandard() const {
    if (_projectFile.empty()) return std::nullopt;
    const std::string separator = keyword("KeyFromValueSeparator");
    // Line ends are not skipped here; otherwise an empty value would take the following line as
    // the standard's name.
    Scanner scan(_projectFile, false);
    if (!scan.upTo(keyword("VideoStandardKey")) || !scan.upTo(separator) || !scan.take(separator))
        return std::nullopt;
    return scan.upToLineEnd();
}

// A non-empty standard name is what counts as a header; the version lines play no part.
bool iMovieProjectFileParser::containsProjectHeader() const {
    if (_projectFile.empty()) return false;
    auto name = _videoStandard();
    return name && !name->empty();
}

int iMovieProjectFileParser::videoStandardID() const {
    auto name = _videoStandard();
    // A blank value is treated like a missing one and gives 0, instead of being raised as an
    // unknown name.
    if (name && name->empty()) name.reset();
    return idForVideoStandard(name);
}

// Finds the largest row among the shelf positions, so that flush can place new clips below it.
// Column and row must be separated by white space alone, since integer does not step over anything
// else.
unsigned iMovieProjectFileParser::maxYShelf() const {
    if (_projectFile.empty()) return 0;
    const std::string key = keyword("ShelfPositionKey");
    const std::string separator = keyword("KeyFromValueSeparator");
    Scanner scan(_projectFile, true);
    long largest = 0;
    while (!scan.atEnd()) {
        const size_t before = scan.position();
        long column = 0, row = 0;
        if (scan.upTo(key) && scan.upTo(separator) && scan.take(separator) && scan.integer(&column) &&
            scan.integer(&row))
            largest = std::max(largest, row);
        // Ends the loop when a round consumed nothing, as with an empty key, which would otherwise
        // repeat forever.
        if (scan.position() == before) break;
    }
    return unsigned(largest);
}

// ---- the project

std::unique_ptr<iMovieProject> iMovieProject::projectWithProjectFilePath(
    const std::string& path, std::shared_ptr<iMovieKeywordTranslator> translator) {
    return std::make_unique<iMovieProject>(path, std::move(translator));
}

// The builder gets a copy of the translator before it is moved into the member. This relies on
// _builder being declared before _translator, since members are initialised in declaration order.
iMovieProject::iMovieProject(const std::string& path, std::shared_ptr<iMovieKeywordTranslator> translator)
    : _builder(iMovieProjectFileBuilder::fileBuilder(translator)), _translator(std::move(translator)) {
    applyProjectFilePath(path);
}

// The new file is parsed and its standard looked up before any member changes, so a file that
// raises leaves the project as it was. The text read replaces whatever flush had built.
void iMovieProject::applyProjectFilePath(const std::string& path) {
    auto parser = iMovieProjectFileParser::parserWithContentsOfFile(path, _translator);
    const int standard = parser->videoStandardID();
    _parser = std::move(parser);
    // Unchecked, because the new parser is already in place: a file with a header makes the
    // standard read-only, and the checked way would refuse the file's own standard.
    takeStandard(standard, false);
    _projectFile = _parser->projectFile();
}

bool iMovieProject::videoStandardIsReadOnly() const {
    return _parser && _parser->containsProjectHeader();
}

// Setting the current standard again is accepted even when it is read-only.
void iMovieProject::takeStandard(int standardID, bool checkReadOnly) {
    if (standardID == _videoStandardID) return;
    if (checkReadOnly && videoStandardIsReadOnly())
        Clipsend::raiseInMethod(iMovieExportErrVideoStandard, "iMovieProject", this,
                                "setVideoStandardID:");
    // The tracks are told first, so one that refuses raises before the project's own ID changes.
    for (auto& track : _addedTracks) track->setVideoStandardID(standardID);
    _videoStandardID = standardID;
}

void iMovieProject::setVideoStandardID(int standardID) {
    takeStandard(standardID, true);
}

// A clip that can change takes the project's standard. A clip with a fixed one imposes it on the
// project and the clips added earlier, unless the project file fixes another. The clip is appended
// last, so one that is refused does not join the list.
void iMovieProject::addTrack(std::shared_ptr<iMovieTrack> track) {
    if (!track) return;
    if (track->videoStandardID() != _videoStandardID) {
        if (!track->videoStandardIsReadOnly())
            track->setVideoStandardID(_videoStandardID);
        else if (videoStandardIsReadOnly())
            Clipsend::raiseInMethod(iMovieExportErrVideoStandard, "iMovieProject", this, "addTrack:");
        else
            setVideoStandardID(track->videoStandardID());
    }
    _addedTracks.push_back(std::move(track));
}

// The HD form is rebuilt from the added clips alone, while the classic form is appended to the
// text already held. A second classic flush without applyProjectFilePath in between therefore adds
// the same entries again.
void iMovieProject::flush() {
    if (_useIMovieHDFileFormat) {
        auto project = _builder->iMovieHDProjectHeaderForVideoStandard(
            _builder->iMovieHDVideoStandardForID(_videoStandardID));
        plat::Array clips;
        unsigned index = 0;
        for (auto& track : _addedTracks)
            clips.push_back(_builder->iMoviewHDShelfForClipName(track->trackName(), track->filename(),
                                                                 0, track->frameCount(), index++));
        project->set(_builder->iMovieHDVideoTrackKey(), plat::Value::array(std::move(clips)));
        std::vector<uint8_t> xml;
        // When the list cannot be serialised, the earlier text stays in place.
        if (plat::writePropertyList(*project, plat::PropertyListFormat::XML, &xml) == plat::kStatusOK)
            _projectFile.assign(xml.begin(), xml.end());
        return;
    }
    if (!_parser || !_parser->containsProjectHeader())
        _projectFile += _builder->projectHeaderForVideoStandard(_builder->videoStandardForID(_videoStandardID));
    const unsigned maxY = _parser ? _parser->maxYShelf() : 0;
    // New clips start in the first column of the row below the largest one used: with a largest
    // row of 2 the index is 2 * 3 + 3 = 9, which is column 0 of row 3.
    unsigned index = maxY == 0 ? 0 : maxY * 3 + 3;
    for (auto& track : _addedTracks) {
        const std::string file = track->filename();
        // The classic entry is named after the file without its extension, not after trackName as
        // in the HD form. The clip runs from 0 to its full frame count.
        _projectFile += _builder->shelfForClipName(fs::path(file).replace_extension().string(), file,
                                                   track->frameCount(), 0, track->frameCount(), index);
        ++index;
    }
}

// Stores the text as it stands; without a flush, that is what was last read from the project file.
bool iMovieProject::writeToFile(const std::string& path) const {
    return iMovieProjectText::writeFile(path, _projectFile);
}
