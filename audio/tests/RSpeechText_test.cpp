// What the speech says of a text: the child's pronunciations (kept in the
// current user's preferences) in place of the words they name, the rest as
// written, in UTF-8 or in Mac OS Roman.

#include "audio/RAppleSpeechHandler.h"
#include "audio/RUserDict.h"

#include "documents/tests/DocumentsFixture.h"
#include "platform/core/runloop/Clock.h"
#include "platform/speech/Speech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Pictorion;

class SpeechText : public DocumentsFixture {
  protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        user.name = "Kid";
        auto owned = std::make_unique<plat::RecordingSynthesizer>(clock);
        speech = owned.get();
        handler = std::make_unique<RAppleSpeechHandler>(std::move(owned));
    }
    void TearDown() override {
        handler.reset();
        DocumentsFixture::TearDown();
    }
    void teach(const char* word, const char* said) const {
        ASSERT_EQ(RUserDict().SetSectionString(RUserDict::kSection, word, said), 0);
    }

    plat::VirtualClock clock;
    plat::RecordingSynthesizer* speech = nullptr;
    std::unique_ptr<RAppleSpeechHandler> handler;
};

TEST_F(SpeechText, TheChildsWordsAreSaidAsSheTaughtThem) {
    teach("Zoe", "zo ee");
    teach("caf\xC3\xA9", "ka fay");            // the word in UTF-8
    teach("moon", "m\xC3\xBC\xC3\xBCn");        // ü has a Roman form
    teach("star", "\xE2\x98\x85 star");         // ★ has none: a space
    teach("long", std::string(300, 'o').c_str()); // too long to look up
    const struct {
        const char* text;
        bool keepWords, utf8;
        const char* said;
        bool roman;
    } cases[] = {
        {"Hello, Zoe", false, true, "Hello, zo ee", true},
        {"Is it Zoe?", false, true, "Is it zo ee?", true},
        {" .,:;?", false, true, " ", true},
        {"", false, true, " ", true},
        {"Hello, Zoe", true, true, "Hello, Zoe", true},
        {"a caf\xC3\xA9.", false, true, "a ka fay.", true},
        {"a caf\x8E.", false, false, "a ka fay.", true},       // the same word in Roman
        {"the moon", false, false, "the m\x9F\x9Fn", true},     // ü in Roman
        {"the moon", false, true, "the m\x9F\x9Fn", true},
        {"a star", false, false, "a   star", true},
        {"so long", false, true, "so long", true},
        {"\xE2\x98\x85 Zoe", false, true, "  zo ee", true},     // Roman form: ★ a space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool roman = false;
        EXPECT_EQ(handler->PrepareText(c.text, c.keepWords, c.utf8, &roman), c.said);
        EXPECT_EQ(roman, c.roman);
    }
    // A UTF-8 text whose Roman form is 256 bytes or more stays UTF-8.
    const std::string longText = std::string(300, 'a') + " \xC3\xBC";
    bool roman = true;
    EXPECT_EQ(handler->PrepareText(longText.c_str(), false, true, &roman), longText);
    EXPECT_FALSE(roman);
}

// Speak hands the synthesiser UTF-8 whatever it was given, prepared, whole:
// accented text is not cut short by its character count.
TEST_F(SpeechText, SpeakSaysThePreparedTextInUTF8) {
    teach("Zoe", "zo ee");
    EXPECT_EQ(handler->Speak("Zo\xC3\xAB and Zoe", 12, 1, 0, 1, 1, nullptr), 0);
    EXPECT_EQ(handler->Speak("caf\x8E, Zoe", 9, 1, 0, 1, 0, nullptr), 0);
    EXPECT_EQ(handler->Speak("Zoe", 3, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(speech->spoken(),
              (std::vector<std::string>{"Zo\xC3\xAB and zo ee", "caf\xC3\xA9, zo ee", "Zoe"}));
    // A word taught now is said the next time.
    teach("and", "an");
    EXPECT_EQ(handler->Speak("Zoe and", 7, 1, 0, 1, 1, nullptr), 0);
    EXPECT_EQ(speech->spoken().back(), "zo ee an");
    // Without a user there is no dictionary: the words as written.
    SetCurrentUser(nullptr);
    handler->ReloadDictionary();
    EXPECT_EQ(handler->PrepareText("Zoe", false, true), "Zoe");
    SetCurrentUser(&user);
}

} // namespace
