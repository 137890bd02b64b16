#pragma once
// The project of one exported bundle: its clips, its video standard and the
// text of its project file, in the classic line form (a header and a shelf
// entry per clip, lines ending in CR) or the HD form (an XML property
// list). A project file already at the destination is read first, so that
// new clips are appended to a classic project.

#include "frameworks/clipsend/iMovieKeywords.h"
#include "frameworks/clipsend/iMovieTrack.h"

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace iMovieProjectText {
// Text in the default 8-bit encoding (Mac OS Roman) when every character
// fits, else UTF-16 with a byte-order mark.
std::string encode(const std::string& utf8);
// Back again: UTF-16 when the bytes start with a byte-order mark.
std::string decode(const std::string& bytes);
// The file's text; empty when it is missing or unreadable.
std::string readFile(const std::string& path);
// Writes the text, not atomically; false on failure.
bool writeFile(const std::string& path, const std::string& utf8);
} // namespace iMovieProjectText

class iMovieProjectFileBuilder : public iMovieFileAccessor {
  public:
    static std::unique_ptr<iMovieProjectFileBuilder> fileBuilder(
        std::shared_ptr<iMovieKeywordTranslator> translator = nullptr);
    using iMovieFileAccessor::iMovieFileAccessor;

    std::string projectHeaderForVideoStandard(const std::optional<std::string>& standardName) const;
    std::string shelfForClipName(const std::string& clipName, const std::string& file,
                                 unsigned totalFrames, unsigned first, unsigned last,
                                 unsigned fileIndex) const;
    plat::ValueRef iMovieHDProjectHeaderForVideoStandard(
        const std::optional<std::string>& standardName) const;
    plat::ValueRef iMoviewHDShelfForClipName(const std::string& clipName, const std::string& file,
                                             unsigned first, unsigned last, unsigned fileIndex) const;
    std::string iMovieHDVideoTrackKey() const;

    // The running application's creator line (empty on any failure).
    std::string _creatorComment() const;
    // Spaces to colons, for the shelf entry's file line.
    static std::string _convertString(const std::string& text);
};

class iMovieProjectFileParser : public iMovieFileAccessor {
  public:
    // Reads the file (a missing one gives an empty text); raises -8886
    // when its version is above the supported one or cannot be read, and
    // -8885 for an unknown standard name.
    static std::unique_ptr<iMovieProjectFileParser> parserWithContentsOfFile(
        const std::string& path, std::shared_ptr<iMovieKeywordTranslator> translator = nullptr);
    // The same over a text already read.
    static std::unique_ptr<iMovieProjectFileParser> parserWithText(
        const std::string& text, std::shared_ptr<iMovieKeywordTranslator> translator = nullptr);
    iMovieProjectFileParser(std::string text, std::shared_ptr<iMovieKeywordTranslator> translator);

    const std::string& projectFile() const { return _projectFile; }
    unsigned maxYShelf() const;
    bool containsProjectHeader() const;
    int videoStandardID() const;

  private:
    bool _versionIsCorrect() const;
    std::optional<std::string> _videoStandard() const;

    std::string _projectFile;
};

class iMovieProject {
  public:
    static std::unique_ptr<iMovieProject> projectWithProjectFilePath(
        const std::string& path, std::shared_ptr<iMovieKeywordTranslator> translator = nullptr);
    iMovieProject(const std::string& path, std::shared_ptr<iMovieKeywordTranslator> translator);

    // Reads the project file at the path again.
    void applyProjectFilePath(const std::string& path);
    // The clip joins, its standard reconciled with the project's (-8885
    // when both are fixed and differ).
    void addTrack(std::shared_ptr<iMovieTrack> track);
    // -8885 when the project file fixes another standard.
    void setVideoStandardID(int standardID);
    int videoStandardID() const { return _videoStandardID; }
    bool videoStandardIsReadOnly() const;
    size_t tracksCount() const { return _addedTracks.size(); }
    std::vector<std::shared_ptr<iMovieTrack>> addedTracks() const { return _addedTracks; }
    std::string projectFile() const { return _projectFile; }
    void setUseIMovieHDFormat(bool hd) { _useIMovieHDFileFormat = hd; }
    bool useIMovieHDFileFormat() const { return _useIMovieHDFileFormat; }

    // Builds the project file text for the clips added.
    void flush();
    bool writeToFile(const std::string& path) const;

  private:
    void takeStandard(int standardID, bool checkReadOnly);

    std::vector<std::shared_ptr<iMovieTrack>> _addedTracks;
    int _videoStandardID = 0;
    std::unique_ptr<iMovieProjectFileParser> _parser;
    std::unique_ptr<iMovieProjectFileBuilder> _builder;
    std::string _projectFile;
    bool _useIMovieHDFileFormat = false;
    std::shared_ptr<iMovieKeywordTranslator> _translator;
};
