#pragma once
// An XML document from outside data, read through libxml2 the careful way:
// no network, no DTD loading, no entity expansion, a size cap. Nodes are
// picked with XPath; prefixes are bound by the caller.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class XmlDocument {
  public:
    // One element picked by a path: its attributes (by local name) and text.
    struct Node {
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text;
        std::optional<std::string> attribute(const std::string& name) const;
    };
    using Namespaces = std::vector<std::pair<std::string, std::string>>; // prefix, URI

    static constexpr size_t kMaxBytes = 1u << 20;

    // Null with `error` set when the text is not a well-formed document, is
    // larger than `maxBytes`, or declares a DTD or entities.
    static std::unique_ptr<XmlDocument> parse(const std::string& text, std::string* error,
                                              size_t maxBytes = kMaxBytes);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The element nodes the path selects from the document (relative paths
    // start at the document node). Nothing with `error` set when the path
    // is not valid XPath.
    std::optional<std::vector<Node>> select(const std::string& path, const Namespaces& namespaces,
                                            std::string* error) const;

  private:
    explicit XmlDocument(void* document) : document_(document) {}
    void* document_; // xmlDocPtr
};

} // namespace plat
