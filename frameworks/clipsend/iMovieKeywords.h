#pragma once
// The words of the project files, looked up by key in a keyword table
// (the strings table "iMovieProject" of the framework's bundle); the
// video-standard names; and the texts of the progress reports.

#include "frameworks/clipsend/ClipsendTypes.h"

#include "platform/core/bundle/Bundle.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class iMovieKeywordTranslator {
  public:
    // The process's one translator over the framework's table.
    static std::shared_ptr<iMovieKeywordTranslator> sharedTranslator();
    iMovieKeywordTranslator(std::shared_ptr<plat::Bundle> bundle, std::string keywordTable);

    // The table's text for the key; the key itself when the table lacks it.
    std::string keywordForKey(std::string_view key) const;

  private:
    std::shared_ptr<plat::Bundle> _bundle;
    std::string _keywordTable;
};

// One argument of a keyword format: a string for "%@", a number for
// "%u" / "%d".
using KeywordArgument = std::variant<std::string, int64_t>;

// Fills a format whose placeholders must be exactly, in order, those the
// arguments call for ("%@" for a string, "%u", "%d" or "%i" for a number;
// "%%" is a percent sign). Nothing when the format has other placeholders.
std::optional<std::string> formatChecked(std::string_view format,
                                         const std::vector<KeywordArgument>& arguments);

class iMovieFileAccessor {
  public:
    iMovieFileAccessor();
    explicit iMovieFileAccessor(std::shared_ptr<iMovieKeywordTranslator> translator);
    virtual ~iMovieFileAccessor();

    std::string keyword(std::string_view key) const;
    // The keyword's value filled with the arguments; a value with the wrong
    // placeholders falls back to the key.
    std::string formattedKeyword(std::string_view key,
                                 const std::vector<KeywordArgument>& arguments) const;
    // The keyword read as a number (0 when it is not one).
    double numberKeyword(std::string_view key) const;

    // 1, 2 and 100 to the classic (or HD) names; nothing for 0; -8885 for
    // any other ID.
    std::optional<std::string> videoStandardForID(int standardID) const;
    std::optional<std::string> iMovieHDVideoStandardForID(int standardID) const;
    // A classic name back to its ID: 0 for none, -8885 for an unknown name.
    int idForVideoStandard(const std::optional<std::string>& name) const;

    const std::shared_ptr<iMovieKeywordTranslator>& translator() const { return _translator; }

  private:
    std::shared_ptr<iMovieKeywordTranslator> _translator;
};

class iMovieProcessStringManager {
  public:
    // The description of a progress report; nothing for an unknown process.
    static std::optional<std::string> humanReadableDescriptionForProcess(int process,
                                                                         const std::string& name,
                                                                         int notification);
};
