/*
 * Checks that XmlDocument finds elements by namespaced XPath and that it turns down broken,
 * oversized or DTD-bearing text with a message. One small category list serves all the path
 * queries, while the refusals run from a table.
 */
#include "platform/net/XmlDocument.h"

#include <gtest/gtest.h>

namespace {

using plat::XmlDocument;

const XmlDocument::Namespaces kNamespaces = {
    {"app", "http://www.w3.org/2007/app"},
    {"atom", "http://www.w3.org/2005/Atom"},
    {"yt", "http://gdata.youtube.com/schemas/2007"},
};

// The text begins right after the raw string's opening bracket because an XML declaration may not
// follow white space.
const char* kCategories = R"(<?xml version="1.0" encoding="UTF-8"?>
<app:categories xmlns:app="http://www.w3.org/2007/app"
    xmlns:atom="http://www.w3.org/2005/Atom"
    xmlns:yt="http://gdata.youtube.com/schemas/2007"
    fixed="yes" scheme="https://video.example.org/schemas/categories.cat">
  <atom:category term="Film" label="Film &amp; Animation" xml:lang="en-US">
    <yt:assignable/><yt:browsable regions="CZ DE"/>
  </atom:category>
  <atom:category term="Old" label="Old things"><yt:deprecated/></atom:category>
  <atom:category term="Pets" label="Pets">  <yt:assignable/></atom:category>
</app:categories>)";

TEST(XmlDocument, SelectsWithNamespacedPaths) {
    std::string error;
    auto document = XmlDocument::parse(kCategories, &error);
    ASSERT_TRUE(document) << error;
    // The condition in brackets keeps categories with a yt:assignable child: Film and Pets pass,
    // Old does not.
    auto nodes =
        document->select("app:categories/atom:category[yt:assignable]", kNamespaces, &error);
    ASSERT_TRUE(nodes) << error;
    ASSERT_EQ(nodes->size(), 2u);
    EXPECT_EQ((*nodes)[0].attribute("term"), "Film");
    // &amp; is predefined in XML, so it is decoded without any DTD.
    EXPECT_EQ((*nodes)[0].attribute("label"), "Film & Animation");
    // The document writes xml:lang; attributes are stored under their local name, without the
    // prefix.
    EXPECT_EQ((*nodes)[0].attribute("lang"), "en-US");
    EXPECT_EQ((*nodes)[1].attribute("term"), "Pets");
    EXPECT_FALSE((*nodes)[1].attribute("missing"));

    // Prefixes bind to URIs, not to the document's own prefixes.
    auto none = document->select("app:categories/atom:category", {{"app", "urn:other"}}, &error);
    EXPECT_FALSE(none); // "atom" unbound: the path is not valid
    // With both prefixes bound the path is valid but matches nothing, so the result is an empty
    // list and not nullopt.
    auto empty = document->select("app:categories/atom:category",
                                  {{"app", "urn:other"}, {"atom", "urn:x"}}, &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(XmlDocument, RefusesHostileOrBrokenDocuments) {
    struct Case {
        const char* what;
        std::string text;
        size_t cap;
    };
    // The three DOCTYPE cases are refused for the declaration itself, even where no entity is
    // declared. The last text is 207 bytes long (3 + 200 + 4) against a cap of 100.
    const Case cases[] = {
        {"not XML", "categories?", XmlDocument::kMaxBytes},
        {"unclosed", "<a><b></a>", XmlDocument::kMaxBytes},
        {"empty", "", XmlDocument::kMaxBytes},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y "
         "\"&x;&x;&x;&x;&x;&x;\">]><a>&y;&y;</a>",
         XmlDocument::kMaxBytes},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<a>&x;</a>",
         XmlDocument::kMaxBytes},
        {"external DTD", "<!DOCTYPE a SYSTEM \"https://example.org/a.dtd\"><a/>",
         XmlDocument::kMaxBytes},
        {"over the cap", "<a>" + std::string(200, 'x') + "</a>", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh string for each case keeps an earlier message from satisfying the check.
        std::string error;
        EXPECT_FALSE(XmlDocument::parse(c.text, &error, c.cap));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    auto document = XmlDocument::parse("<a/>", &error);
    ASSERT_TRUE(document);
    // The successful parse left the error empty, so the message checked next must come from
    // select.
    EXPECT_FALSE(document->select("a[", {}, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
