#pragma once
// The client of the video-sharing service that the publishing window talks
// to: the settings that turn publishing on, the category document, signing
// in, the upload of a movie with its media group, and the rules the window
// applies to what the child typed. Everything goes over HTTPS through
// plat::HttpRequest; results come on the run loop given at the start.

#include "platform/core/runloop/RunLoop.h"
#include "platform/net/HttpRequest.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Pictorion::publish {

// The errors of the publishing window.
inline constexpr const char* kPublishErrorDomain = "com.tessaly.dauberystudio.youtubepublish";
enum PublishErrorCode : int {
    kPublishNoCategories = -1,
    kPublishCannotFetchCategories = -2,
    kPublishCannotPublish = -3,
    kPublishCannotSignIn = -4,
    kPublishCannotCreateMovie = -5,
    kPublishCannotConnect = -6,
    kPublishCannotUpload = -7,
    kPublishTimedOut = -8,
};
// The server's error string asking for a picture check instead of a password.
inline constexpr const char* kCaptchaRequired = "CaptchaRequired";

// Per-installation settings, all empty as shipped: without them publishing is off.
struct ServiceSettings {
    std::string developerKey;
    std::string categoryScheme; // the category document, and the categories' scheme
    std::string signInUrl;
    std::string uploadFeedUrl;
    std::string clientId;
    std::string caFile; // extra certificate authorities (tests)
    // A request ends as timed out when nothing moves for this long.
    std::chrono::milliseconds stallTimeout{60000};
    // All addresses are https and the key is there.
    bool configured() const;
};

// A failure as it comes from below, before the window translates it.
struct ServiceError {
    enum class Domain { None, Connection, HttpStatus, Service, Window };
    Domain domain = Domain::None;
    int code = 0;            // Connection: a plat status (-1001 timed out); else the code
    std::string serverError; // Service: the server's "Error=" value
    explicit operator bool() const { return domain != Domain::None; }
};
// The window's code for an error: connection and status failures -6; the
// service's 403 with a server string other than the captcha value and
// "BadAuthentication" -7, other 403s -4, other service codes -7; the
// window's own codes as they are.
int TranslateError(const ServiceError& error);
// A timed-out upload, which the window offers to try again.
bool IsTimeout(const ServiceError& error);

struct Category {
    std::string term;
    std::string label;
};
// The assignable categories of a category document; -1 when there are
// none, -2 (with `detail`) when the document or the path fails.
struct CategoryList {
    std::vector<Category> categories;
    int error = 0;
    std::string detail;
};
CategoryList ParseCategories(const std::string& document);

// The tags rule: longer than one character; split at ","; each part trimmed
// is not one character long and at most 30 (an empty part passes).
bool AreTagsValid(const std::string& tags);
// The non-empty trimmed parts of the tags.
std::vector<std::string> KeywordsFromTags(const std::string& tags);
std::string TrimmedText(const std::string& text);
// Next: signed in, categories there, trimmed title and description, valid tags.
bool IsNextEnabled(const std::string& userName, bool categoriesReady, const std::string& title,
                   const std::string& description, bool tagsValid);
// "video/quicktime" for .mov, "video/mp4" for .mp4 and .m4v and anything else.
std::string MimeTypeForPath(const std::string& path);

struct MediaGroup {
    std::string title;
    std::string description;
    Category category; // term in the scheme
    std::string scheme;
    std::vector<std::string> keywords;
    bool isPrivate = false;
};
// The upload entry as Atom XML.
std::string UploadEntryXml(const MediaGroup& group);
// The created entry's first player address, kept only when it is https on
// `allowedHost`.
std::optional<std::string> FirstPlayerAddress(const std::string& entryXml,
                                              const std::string& allowedHost);

class PublishService {
  public:
    using Done = std::function<void(const ServiceError&)>;
    using UploadDone = std::function<void(const ServiceError&, const std::string& playerUrl)>;
    using Progress = std::function<void(uint64_t delivered, uint64_t total)>;

    explicit PublishService(ServiceSettings settings);
    ~PublishService();

    const ServiceSettings& settings() const { return settings_; }

    // Downloads the category document.
    bool fetchCategories(plat::RunLoop& loop, std::function<void(const CategoryList&,
                                                                 const ServiceError&)> done);
    // Signs in once; the password goes in the request's body and is not kept.
    bool authenticate(plat::RunLoop& loop, const std::string& user, const std::string& password,
                      Done done);
    bool signedIn() const { return !token_.empty(); }
    const std::string& userName() const { return userName_; }
    // Uploads the movie with its media group through the signed-in session.
    bool upload(plat::RunLoop& loop, const MediaGroup& group, const std::string& moviePath,
                Progress progress, UploadDone done);
    // Stops a running request; its completion does not come.
    void cancel();
    bool busy() const;

  private:
    std::unique_ptr<plat::HttpRequest> makeRequest(const std::string& method,
                                                   const std::string& url) const;
    ServiceSettings settings_;
    std::string userName_;
    std::string token_;
    std::unique_ptr<plat::HttpRequest> request_;
};

} // namespace Pictorion::publish
