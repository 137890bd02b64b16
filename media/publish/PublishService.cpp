/*
 * Talks to the video-sharing service and holds the text rules of the publishing window. A session
 * runs in order: fetchCategories, authenticate, then upload, which refuses to start until
 * authenticate has stored a token. The three calls share one request_, so a second call is turned
 * away while the first still runs. Each completion passes the answer through answerError before
 * reading its body, and TranslateError later turns that error into a window code. The free
 * functions keep no state and can be used without a service object.
 */
#include "media/publish/PublishService.h"

#include "platform/net/HttpReadStream.h"
#include "platform/net/XmlDocument.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace Pictorion::publish {

namespace {

// Prefixes for the select() paths in ParseCategories and FirstPlayerAddress. UploadEntryXml spells
// out the atom, yt and media addresses again in its own text, so a change here has to be made
// there too.
const plat::XmlDocument::Namespaces kNamespaces = {
    {"app", "http://www.w3.org/2007/app"},
    {"atom", "http://www.w3.org/2005/Atom"},
    {"yt", "http://gdata.youtube.com/schemas/2007"},
    {"media", "http://search.yahoo.com/mrss/"},
};

bool isHttps(const std::string& url) {
    auto parts = plat::parseHttpUrl(url);
    return parts && parts->scheme == "https";
}

// Goes through the text once, so the "&" of an entity just written is not escaped again: "a<b"
// gives "a&lt;b". Apostrophes stay as they are, which works because UploadEntryXml puts its
// attributes in double quotes.
std::string escapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string formEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a negative char would make c >> 4 index before the start of hex.
    // A two-byte "é" (C3 A9) becomes "%C3%A9", and a space becomes "%20", not "+".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The value of "Key=value" on a line of a plain-text answer.
std::string lineValue(const std::string& body, const std::string& key) {
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(at, end - at);
        // Lines may end in "\r\n"; without this step the "\r" would stay in the value and
        // comparisons such as the one with kCaptchaRequired would fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Searching from position 0 only makes this a prefix test, so key "Auth" takes "Auth=abc"
        // but not "XAuth=abc". The first matching line wins, and no match gives an empty string.
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

// A transfer failure, or an answer outside 2xx in `statusDomain`.
ServiceError answerError(const plat::HttpRequest::Answer& answer,
                         ServiceError::Domain statusDomain) {
    ServiceError error;
    // The transfer status is tested first, so the HTTP status counts only when the transfer itself
    // succeeded. With both fine the domain stays None and the error converts to false.
    if (answer.status != plat::kStatusOK) {
        error.domain = ServiceError::Domain::Connection;
        error.code = answer.status;
    } else if (answer.httpStatus < 200 || answer.httpStatus >= 300) {
        error.domain = statusDomain;
        error.code = static_cast<int>(answer.httpStatus);
        if (statusDomain == ServiceError::Domain::Service)
            error.serverError = lineValue(answer.body, "Error");
    }
    return error;
}

std::string boundary() {
    std::random_device device;
    std::string text = "DauberyPart";
    for (int i = 0; i < 4; ++i) {
        // Eight hex digits and the closing zero. Four chunks after the 11-letter prefix make 43
        // characters, within the 70 that MIME allows for a boundary.
        char chunk[9];
        std::snprintf(chunk, sizeof chunk, "%08x", device());
        text += chunk;
    }
    return text;
}

// Compares with ASCII characters only, so the result does not depend on the locale and no byte of
// a multi-byte UTF-8 letter is taken for a space.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// clientId and caFile may be empty; the key and the three addresses may not.
bool ServiceSettings::configured() const {
    return !developerKey.empty() && isHttps(categoryScheme) && isHttps(signInUrl) &&
           isHttps(uploadFeedUrl);
}

int TranslateError(const ServiceError& error) {
    switch (error.domain) {
    case ServiceError::Domain::Connection:
    case ServiceError::Domain::HttpStatus:
        return kPublishCannotConnect;
    case ServiceError::Domain::Service:
        // A 403 without a server string counts as a sign-in failure. authenticate relies on this
        // when it makes up a 403 for an answer that has no token.
        if (error.code == 403) {
            if (!error.serverError.empty() && error.serverError != kCaptchaRequired &&
                error.serverError != "BadAuthentication")
                return kPublishCannotUpload;
            return kPublishCannotSignIn;
        }
        return kPublishCannotUpload;
    case ServiceError::Domain::Window:
        return error.code;
    case ServiceError::Domain::None:
        break;
    }
    return 0;
}

// TranslateError gives a timeout the same code as other connection failures, so this has to be
// asked of the ServiceError before it is translated.
bool IsTimeout(const ServiceError& error) {
    return error.domain == ServiceError::Domain::Connection && error.code == plat::kStatusTimedOut;
}

CategoryList ParseCategories(const std::string& text) {
    CategoryList list;
    std::string detail;
    auto document = plat::XmlDocument::parse(text, &detail);
    // A document that does not parse and a path that fails both end as an empty optional, with the
    // reason in detail. A path that matches nothing gives an empty list instead and is reported as
    // kPublishNoCategories below.
    auto nodes = document ? document->select("app:categories/atom:category[yt:assignable]",
                                             kNamespaces, &detail)
                          : std::nullopt;
    if (!nodes) {
        list.error = kPublishCannotFetchCategories;
        list.detail = detail;
        return list;
    }
    for (const auto& node : *nodes) {
        std::string term = node.attribute("term").value_or("");
        if (term.empty()) continue;
        std::string label = node.attribute("label").value_or("");
        // A category without a label shows its term, so the list never holds an empty label.
        list.categories.push_back({term, label.empty() ? term : label});
    }
    if (nodes->empty()) list.error = kPublishNoCategories;
    return list;
}

std::string TrimmedText(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    // For text made only of spaces begin has reached end, so the result is empty.
    return text.substr(begin, end - begin);
}

namespace {
std::vector<std::string> tagParts(const std::string& tags) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (true) {
        size_t comma = tags.find(',', at);
        // Empty parts are kept: "cat, dog," gives "cat", "dog" and "". An empty input gives one
        // empty part, so the result has at least one element.
        parts.push_back(TrimmedText(tags.substr(at, comma == std::string::npos ? std::string::npos
                                                                               : comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return parts;
}
// Characters, not bytes: the child may type letters outside ASCII.
size_t characters(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so a two-byte "é"
        // counts once.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}
} // namespace

bool AreTagsValid(const std::string& tags) {
    // This counts the text as typed, with spaces and commas, while the loop below counts trimmed
    // parts. "cat,x" passes here and fails there because "x" is one character long.
    if (characters(tags) <= 1) return false;
    for (const std::string& part : tagParts(tags)) {
        const size_t length = characters(part);
        if (length == 1 || length > 30) return false;
    }
    return true;
}

std::vector<std::string> KeywordsFromTags(const std::string& tags) {
    std::vector<std::string> keywords;
    for (std::string& part : tagParts(tags))
        if (!part.empty()) keywords.push_back(std::move(part));
    return keywords;
}

bool IsNextEnabled(const std::string& userName, bool categoriesReady, const std::string& title,
                   const std::string& description, bool tagsValid) {
    return !userName.empty() && categoriesReady && !TrimmedText(title).empty() &&
           !TrimmedText(description).empty() && tagsValid;
}

std::string MimeTypeForPath(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "/my.films/clip" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "video/mp4";
    std::string extension = path.substr(dot + 1);
    // Lower-cases ASCII letters so that "clip.MOV" is matched too.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == "mov" || extension == "qt") return "video/quicktime";
    return "video/mp4";
}

std::string UploadEntryXml(const MediaGroup& group) {
    std::string keywords;
    for (const std::string& keyword : group.keywords) {
        // The keywords "cat" and "dog" become "cat, dog". KeywordsFromTags splits at commas, so
        // none of its keywords contains one.
        if (!keywords.empty()) keywords += ", ";
        keywords += keyword;
    }
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<entry xmlns=\"http://www.w3.org/2005/Atom\" xmlns:media=\"http://search.yahoo.com/mrss/\""
        " xmlns:yt=\"http://gdata.youtube.com/schemas/2007\">\n"
        "<media:group>\n"
        "<media:title type=\"plain\">" + escapeXml(group.title) + "</media:title>\n"
        "<media:description type=\"plain\">" + escapeXml(group.description) +
        "</media:description>\n"
        "<media:category scheme=\"" + escapeXml(group.scheme) + "\">" +
        escapeXml(group.category.term) + "</media:category>\n"
        "<media:keywords>" + escapeXml(keywords) + "</media:keywords>\n";
    if (group.isPrivate) xml += "<yt:private/>\n";
    xml += "</media:group>\n</entry>\n";
    return xml;
}

std::optional<std::string> FirstPlayerAddress(const std::string& entryXml,
                                              const std::string& allowedHost) {
    std::string error;
    auto document = plat::XmlDocument::parse(entryXml, &error);
    if (!document) return std::nullopt;
    auto players = document->select("atom:entry/media:group/media:player", kNamespaces, &error);
    if (!players || players->empty()) return std::nullopt;
    std::string url = players->front().attribute("url").value_or("");
    auto parts = plat::parseHttpUrl(url);
    // The host has to match exactly; a subdomain of allowedHost is refused. upload passes the host
    // of the upload feed here.
    if (!parts || parts->scheme != "https" || parts->host != allowedHost) return std::nullopt;
    return url;
}

PublishService::PublishService(ServiceSettings settings) : settings_(std::move(settings)) {}
PublishService::~PublishService() { cancel(); }

// Gives each request the developer key, the stall timeout and the certificate file. The result can
// be null, so callers test it before adding headers or a body.
std::unique_ptr<plat::HttpRequest> PublishService::makeRequest(const std::string& method,
                                                               const std::string& url) const {
    plat::HttpRequest::Options options;
    options.caFile = settings_.caFile;
    options.stallTimeout = settings_.stallTimeout;
    auto request = plat::HttpRequest::create(method, url, options);
    if (request) request->addHeader("X-Developer-Key", settings_.developerKey);
    return request;
}

// request_ stays in place after it has finished, so the test is whether it is running, not whether
// it exists.
bool PublishService::busy() const { return request_ && request_->running(); }

void PublishService::cancel() {
    if (request_) request_->cancel();
}

bool PublishService::fetchCategories(
    plat::RunLoop& loop, std::function<void(const CategoryList&, const ServiceError&)> done) {
    if (busy()) return false;
    request_ = makeRequest("GET", settings_.categoryScheme);
    if (!request_) return false;
    request_->setCompletion([done](const plat::HttpRequest::Answer& answer) {
        ServiceError error = answerError(answer, ServiceError::Domain::HttpStatus);
        // After a failed transfer or status the list is empty with its own error at 0, so the
        // receiver has to look at the ServiceError first.
        done(error ? CategoryList{} : ParseCategories(answer.body), error);
    });
    return request_->start(loop) == plat::kStatusOK;
}

bool PublishService::authenticate(plat::RunLoop& loop, const std::string& user,
                                  const std::string& password, Done done) {
    if (busy() || user.empty()) return false;
    request_ = makeRequest("POST", settings_.signInUrl);
    if (!request_) return false;
    request_->addHeader("Content-Type", "application/x-www-form-urlencoded");
    request_->setBody({plat::HttpRequest::BodyPart::text(
        "Email=" + formEncode(user) + "&Passwd=" + formEncode(password) +
        "&source=" + formEncode(settings_.clientId))});
    request_->setCompletion([this, user, done](const plat::HttpRequest::Answer& answer) {
        ServiceError error = answerError(answer, ServiceError::Domain::Service);
        std::string token = error ? std::string() : lineValue(answer.body, "Auth");
        // A 2xx answer without an "Auth=" line is no sign-in. It becomes a 403 with an empty
        // server string, which TranslateError maps to kPublishCannotSignIn.
        if (!error && token.empty()) error = {ServiceError::Domain::Service, 403, {}};
        if (!error) {
            // Token and name are stored before done runs, so signedIn() is already true inside it.
            // A failed attempt leaves the earlier token and name alone.
            token_ = std::move(token);
            userName_ = user;
        }
        done(error);
    });
    return request_->start(loop) == plat::kStatusOK;
}

bool PublishService::upload(plat::RunLoop& loop, const MediaGroup& group,
                            const std::string& moviePath, Progress progress, UploadDone done) {
    // An empty field returns false here, before any request is made, and neither callback runs.
    if (busy() || !signedIn() || group.category.term.empty() || group.title.empty() ||
        group.description.empty() || group.keywords.empty() || moviePath.empty())
        return false;
    request_ = makeRequest("POST", settings_.uploadFeedUrl);
    if (!request_) return false;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken.
    // "/films/cat.mov" gives "cat.mov".
    const std::string slug = moviePath.substr(moviePath.rfind('/') + 1);
    const std::string mark = boundary();
    request_->addHeader("Authorization", "Bearer " + token_);
    request_->addHeader("Slug", slug);
    request_->addHeader("Content-Type", "multipart/related; boundary=\"" + mark + "\"");
    // Three parts in fixed order: the Atom entry with the movie's part headers, the movie's bytes,
    // and the closing mark. The blank line ends the headers, and the "\r\n" before each later mark
    // belongs to the mark, not to the data before it.
    request_->setBody({
        plat::HttpRequest::BodyPart::text("--" + mark +
                                          "\r\nContent-Type: application/atom+xml; charset=UTF-8"
                                          "\r\n\r\n" +
                                          UploadEntryXml(group) + "\r\n--" + mark +
                                          "\r\nContent-Type: " + MimeTypeForPath(moviePath) +
                                          "\r\nContent-Transfer-Encoding: binary\r\n\r\n"),
        plat::HttpRequest::BodyPart::file(moviePath),
        plat::HttpRequest::BodyPart::text("\r\n--" + mark + "--\r\n"),
    });
    if (progress) request_->setProgress(std::move(progress));
    const std::string host = plat::parseHttpUrl(settings_.uploadFeedUrl)->host;
    request_->setCompletion([done, host](const plat::HttpRequest::Answer& answer) {
        ServiceError error = answerError(answer, ServiceError::Domain::Service);
        // An upload can succeed without a usable player address; done then gets no error and an
        // empty string.
        done(error, error ? std::string() : FirstPlayerAddress(answer.body, host).value_or(""));
    });
    return request_->start(loop) == plat::kStatusOK;
}

} // namespace Pictorion::publish
