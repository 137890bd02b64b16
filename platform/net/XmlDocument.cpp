/*
 * Turns XML text of limited size into a libxml2 tree and answers XPath queries with plain copies
 * of the matching elements. A successful parse hands the tree to an XmlDocument, whose destructor
 * frees it. Each select builds its own XPath context, so prefix bindings do not carry over from
 * one query to the next, and the nodes it returns stay usable after the document is gone.
 */
#include "platform/net/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace plat {

namespace {

std::string text(const xmlChar* chars) {
    return chars ? std::string(reinterpret_cast<const char*>(chars)) : std::string();
}

// The result borrows the string's buffer, so it is valid only while that string lives unchanged.
const xmlChar* chars(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

} // namespace

std::optional<std::string> XmlDocument::Node::attribute(const std::string& name) const {
    // The first match wins. Keys are local names, so a:id and b:id on one element are both stored
    // as "id" and only the earlier is found here.
    for (const auto& [key, value] : attributes)
        if (key == name) return value;
    return std::nullopt;
}

std::unique_ptr<XmlDocument> XmlDocument::parse(const std::string& source, std::string* error,
                                                size_t maxBytes) {
    auto fail = [&](std::string message) -> std::unique_ptr<XmlDocument> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (source.size() > maxBytes) return fail("the document is too large");
    // The parser takes its length as an int. A caller may pass a maxBytes above INT32_MAX, so the
    // cast below needs this second limit.
    if (source.size() > static_cast<size_t>(INT32_MAX)) return fail("the document is too large");
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) return fail("out of memory");
    // No XML_PARSE_NOENT (entities stay unexpanded), no DTD loading, no network.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                        XML_PARSE_NOBLANKS;
    xmlDocPtr document = xmlCtxtReadMemory(context, source.data(), static_cast<int>(source.size()),
                                           nullptr, nullptr, options);
    std::string message;
    if (!document) {
        // The error belongs to the parser context, so its text is copied before the context is
        // freed.
        const xmlError* last = xmlCtxtGetLastError(context);
        message = last && last->message ? last->message : "not a well-formed document";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
    } else if (document->intSubset || document->extSubset) {
        // A document type may declare entities that grow without bound.
        xmlFreeDoc(document);
        document = nullptr;
        message = "a document type declaration is not accepted";
    }
    xmlFreeParserCtxt(context);
    if (!document) return fail(message);
    return std::unique_ptr<XmlDocument>(new XmlDocument(document));
}

XmlDocument::~XmlDocument() { xmlFreeDoc(static_cast<xmlDocPtr>(document_)); }

std::optional<std::vector<XmlDocument::Node>>
XmlDocument::select(const std::string& path, const Namespaces& namespaces,
                    std::string* error) const {
    auto document = static_cast<xmlDocPtr>(document_);
    xmlXPathContextPtr context = xmlXPathNewContext(document);
    if (!context) {
        if (error) *error = "out of memory";
        return std::nullopt;
    }
    // Relative paths start at the document node; errors come back, not on stderr.
    context->node = reinterpret_cast<xmlNodePtr>(document);
    context->error = [](void*, xmlErrorPtr) {};
    for (const auto& [prefix, uri] : namespaces)
        xmlXPathRegisterNs(context, chars(prefix), chars(uri));
    xmlXPathObjectPtr result = xmlXPathEvalExpression(chars(path), context);
    if (!result) {
        if (error) *error = "not a valid path: " + path;
        xmlXPathFreeContext(context);
        return std::nullopt;
    }
    std::vector<Node> nodes;
    // A valid path can also give a number, string or boolean, as count(//a) does. That yields an
    // empty list, just like a path that matches nothing; nullopt is kept for failures.
    if (result->type == XPATH_NODESET && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlNodePtr element = result->nodesetval->nodeTab[i];
            // Paths such as a/@term or a/text() select nodes that are not elements, and these are
            // skipped.
            if (!element || element->type != XML_ELEMENT_NODE) continue;
            Node node;
            for (xmlAttrPtr attribute = element->properties; attribute;
                 attribute = attribute->next) {
                // xmlNodeGetContent allocates a new string, which must be released with xmlFree
                // after copying.
                xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
                node.attributes.emplace_back(text(attribute->name), text(value));
                xmlFree(value);
            }
            // The content joins the text of all descendants: <a>x<b>y</b></a> gives "xy".
            xmlChar* content = xmlNodeGetContent(element);
            node.text = text(content);
            xmlFree(content);
            nodes.push_back(std::move(node));
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return nodes;
}

} // namespace plat
