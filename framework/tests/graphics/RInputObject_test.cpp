/*
 * Checks how input objects join, move within and leave the main input list, and who hears an event
 * in which order. Each LoggingInput writes its name and the event to the shared log when the list
 * calls it, so one joined string shows who was called and when. An object not yet listed joins at
 * the front, which is why the tests register in the reverse of the order they expect. A nonzero
 * answer takes a key or button event and ends the offer. The last test stands apart and checks the
 * packing of a key word.
 */
#include "FakeInterfaceServices.h"
#include "LoggingInput.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/windows/wkxPacked.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Pictorion;

// The tests declare their input objects as locals, so those die before log and services do. An
// object that takes itself off the list in its destructor therefore still finds the list alive.
struct InputObjects : ::testing::Test {
    FakeInterfaceServices services;
    InputLog log;
    // Returns the live vector, not a copy, with the object that is offered events first at the
    // front.
    const std::vector<RInputObject*>& listed() const { return services.inputs.Objects(); }
};

TEST_F(InputObjects, RegisteringTwiceKeepsThePlaceAndTakesTheNewMask) {
    LoggingInput a("a", log), b("b", log);
    // a goes in, then b in front of it, which gives b, a. The second a.Register finds a already
    // listed, so it changes the mask and leaves the order alone.
    a.Register(kInputIdle);
    b.Register(kInputKeys);
    a.Register(kInputAllEvents);
    EXPECT_EQ((std::vector<RInputObject*>{&b, &a}), listed());
    EXPECT_EQ(kInputAllEvents, a.EventMask());
    b.Unregister();
    b.Unregister(); // not listed: nothing
    EXPECT_EQ((std::vector<RInputObject*>{&a}), listed());
    EXPECT_EQ(kInputKeys, b.EventMask()); // leaving keeps the mask
}

TEST_F(InputObjects, ReregisterMovesToEitherEndWithTheStoredMask) {
    LoggingInput a("a", log), b("b", log), c("c", log), never("never", log);
    c.Register(1);
    b.Register(2);
    a.Register(4);
    // The list stands at a, b, c here. Zero sends a to the back and gives b, c, a; the nonzero
    // argument below brings c to the front.
    EXPECT_EQ(0, a.Reregister(0));
    EXPECT_EQ((std::vector<RInputObject*>{&b, &c, &a}), listed());
    c.Reregister(1);
    EXPECT_EQ((std::vector<RInputObject*>{&c, &b, &a}), listed());
    // Never registered: goes in at the front with whatever mask it holds.
    never.Reregister(1);
    EXPECT_EQ(&never, listed().front());
    EXPECT_EQ(0u, never.EventMask());
    // Leaving the list does not clear the mask, so b can come back through Reregister and still
    // hold the 2 it was first registered with.
    b.Unregister();
    b.Reregister(0);
    EXPECT_EQ(&b, listed().back());
    EXPECT_EQ(2u, b.EventMask());
}

TEST_F(InputObjects, DestructionLeavesTheList) {
    LoggingInput a("a", log);
    a.Register(kInputAllEvents);
    {
        // The destructor has to take the object off the list. Otherwise the list would keep a
        // pointer to a dead local, and the next offer would call through it.
        LoggingInput gone("gone", log);
        gone.Register(kInputAllEvents);
        EXPECT_EQ(2u, listed().size());
    }
    EXPECT_EQ((std::vector<RInputObject*>{&a}), listed());
}

TEST_F(InputObjects, WithoutAMainListRegisteringOnlyStoresTheMask) {
    // Both calls look for the list set by SetMainInputList, and with none set they must do without
    // it. services.inputs exists all the while and stays empty.
    SetMainInputList(nullptr);
    LoggingInput a("a", log);
    a.Register(kInputIdle);
    a.Reregister(1);
    EXPECT_EQ(kInputIdle, a.EventMask());
    EXPECT_TRUE(services.inputs.Objects().empty());
}

// Every family offered once to a list of: one object with mask 0, one that
// overrides nothing, and a logging object with every bit.
void offerEveryFamily(RInputObjectList& list) {
    const uint16_t text[] = {u'e'};
    list.IdleAll(5);
    list.ActivateAll(1);
    // A key word holds the key code in its low byte, the modifiers in the next and the character
    // in the third: here code 0x41, no modifiers, character 0x41.
    list.OfferKeyDown(0x410041);
    list.OfferTextInput('e', text, 1, 69);
    list.OfferKeyUp(0x410041);
    list.OfferMouseDown(0, 0, 0, 0);
    list.OfferMouseUp(0, 0);
    list.OfferMouseMoved(0, 0);
    list.OfferWheel(1, -3, 0);
}

// The offer order is silent, bare, last. If bare answered anything but 0, last would log a taken
// notice in place of the event, so the full string also proves that the default handlers pass
// everything on.
TEST_F(InputObjects, MaskZeroIsListedButOfferedNothingAndBareObjectsTakeNothing) {
    LoggingInput last("last", log), silent("silent", log);
    RInputObject bare;
    last.Register(kInputAllEvents);
    bare.Register(kInputAllEvents);
    silent.Register(0);
    offerEveryFamily(services.inputs);
    EXPECT_EQ(3u, listed().size());
    EXPECT_EQ("last:idle last:activate1 last:keydown last:text last:keyup last:down last:up "
              "last:moved last:wheel",
              log.joined());
}

TEST_F(InputObjects, EachFamilyReachesOnlyObjectsWithItsBit) {
    struct Case {
        uint32_t mask;
        const char* heard;
    } cases[] = {
        {kInputMouseButtons, "a:down a:up"},
        {kInputMouseMoved, "a:moved"},
        {kInputKeys, "a:keydown a:text a:keyup"},
        {kInputIdle, "a:idle"},
        {kInputActivate, "a:activate1"},
        {kInputWheel, "a:wheel"},
    };
    // The object is local to the loop body and leaves the list at the end of each turn, so the
    // next mask is tried on an empty list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        log.lines.clear();
        LoggingInput a("a", log);
        a.Register(c.mask);
        offerEveryFamily(services.inputs);
        EXPECT_EQ(c.heard, log.joined());
    }
}

// The taker's answer comes back; later objects with the bit hear of it
// through a record of the event's kind and bytes; earlier ones heard the
// event itself.
TEST_F(InputObjects, TheTakerEndsTheOfferAndLaterObjectsAreToldWithTheRecord) {
    // The negative coordinate checks that the packed point reaches the record's tag bit for bit,
    // through the signed argument and back to unsigned.
    const int32_t point = int32_t(wkxPackPoint({12, -3}));
    const uint16_t text[] = {0x00E9};
    struct Case {
        const char* name;
        std::function<int16_t(RInputObjectList&)> offer;
        uint32_t kind;
        // For keys, byte1 is the character and byte2 the key code; the modifiers are dropped.
        // 0x620242 gives 0x62 and 0x42, and its 02 appears in neither. For text, -23 is the signed
        // reading of the byte 0xE9.
        uint8_t byte1, byte2;
        // Mouse buttons carry the packed point here and leave both bytes 0; for keys and text it
        // is the other way round.
        uint32_t tag;
    } cases[] = {
        {"down", [&](RInputObjectList& l) { return l.OfferMouseDown(0, point, 1, 0); },
         kTakenMouseDown, 0, 0, uint32_t(point)},
        {"up", [&](RInputObjectList& l) { return l.OfferMouseUp(0, point); }, kTakenMouseUp, 0, 0,
         uint32_t(point)},
        {"keydown", [](RInputObjectList& l) { return l.OfferKeyDown(0x620242); }, kTakenKey, 0x62,
         0x42, 0},
        {"text", [&](RInputObjectList& l) { return l.OfferTextInput(-23, text, 1, 69); }, kTakenKey,
         0xE9, 69, 0},
        {"keyup", [](RInputObjectList& l) { return l.OfferKeyUp(0x2A0008); }, kTakenKeyUp, 0x2A, 8,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        LoggingInput first("first", log), taker("taker", log), later("later", log),
            other("other", log);
        other.Register(kInputIdle); // no bit: hears nothing
        later.Register(kInputAllEvents);
        taker.Register(kInputAllEvents);
        // The order is now first, taker, later, other. first answers 0, so the event itself goes
        // on to taker.
        first.Register(kInputAllEvents);
        taker.answer = 7;
        EXPECT_EQ(7, c.offer(services.inputs));
        const std::string n = c.name;
        EXPECT_EQ("first:" + n + " taker:" + n + " later:taken" + std::to_string(c.kind),
                  log.joined());
        EXPECT_EQ(c.kind, later.lastTaken.messageId);
        EXPECT_EQ(c.byte1, later.lastTaken.byte1);
        EXPECT_EQ(c.byte2, later.lastTaken.byte2);
        EXPECT_EQ(c.tag, later.lastTaken.tag);
        EXPECT_EQ(nullptr, later.lastTaken.sender);
        EXPECT_EQ(nullptr, later.lastTaken.data);
    }
}

TEST_F(InputObjects, MovementAndWheelStopAtTheFirstAnswerWithoutNotice) {
    LoggingInput a("a", log), b("b", log), c("c", log);
    c.Register(kInputAllEvents);
    b.Register(kInputAllEvents);
    a.Register(kInputAllEvents);
    // b's answer ends the walk, and c gets neither the event nor a taken notice, unlike with
    // buttons and keys.
    b.answer = 3;
    EXPECT_EQ(3, services.inputs.OfferMouseMoved(0, 0));
    EXPECT_EQ(3, services.inputs.OfferWheel(0, 2, 0));
    EXPECT_EQ("a:moved b:moved a:wheel b:wheel", log.joined());
    log.lines.clear();
    // With b answering 0 the same walk gets to c, which shows that it was b's answer that kept c
    // out above.
    b.answer = 0;
    EXPECT_EQ(0, services.inputs.OfferMouseMoved(0, 0));
    EXPECT_EQ("a:moved b:moved c:moved", log.joined());
}

TEST_F(InputObjects, IdleAndActivationReachEveryObjectWhateverItAnswers) {
    LoggingInput a("a", log), b("b", log);
    b.Register(kInputIdle | kInputActivate);
    a.Register(kInputIdle | kInputActivate);
    // With a button or key this answer would keep the event from b. Idle and activation ignore it.
    a.answer = 1;
    services.inputs.IdleAll(1500);
    services.inputs.ActivateAll(0);
    EXPECT_EQ("a:idle b:idle a:activate0 b:activate0", log.joined());
    EXPECT_EQ(1500u, b.lastNow);
}

// Changes made to the list by a handler during a walk: every object listed
// when the walk began and still listed at its turn hears the event once;
// objects listed meanwhile wait for the next one.
TEST_F(InputObjects, ChangesDuringAWalkSkipNobodyAndRepeatNobody) {
    struct Case {
        const char* what;
        // Runs in b's handler; objects a, b, c, d listed in that order.
        std::function<void(LoggingInput& a, LoggingInput& b, LoggingInput& c,
                           std::unique_ptr<LoggingInput>& d, LoggingInput& newcomer)>
            step;
        const char* heard;
    } cases[] = {
        {"b leaves", [](auto&, auto& b, auto&, auto&, auto&) { b.Unregister(); },
         "a:down b:down c:down d:down"},
        {"b removes c", [](auto&, auto&, auto& c, auto&, auto&) { c.Unregister(); },
         "a:down b:down d:down"},
        {"b removes a, before it", [](auto& a, auto&, auto&, auto&, auto&) { a.Unregister(); },
         "a:down b:down c:down d:down"},
        {"b destroys d", [](auto&, auto&, auto&, auto& d, auto&) { d.reset(); },
         "a:down b:down c:down"},
        {"b registers a newcomer at the front",
         [](auto&, auto&, auto&, auto&, auto& n) { n.Register(kInputAllEvents); },
         "a:down b:down c:down d:down"},
        {"b moves itself to the front", [](auto&, auto& b, auto&, auto&, auto&) { b.Reregister(1); },
         "a:down b:down c:down d:down"},
        {"b moves a to the back", [](auto& a, auto&, auto&, auto&, auto&) { a.Reregister(0); },
         "a:down b:down c:down d:down"},
        {"b moves c to the front", [](auto&, auto&, auto& c, auto&, auto&) { c.Reregister(1); },
         "a:down b:down c:down d:down"},
        {"b removes c and lists it again",
         [](auto&, auto&, auto& c, auto&, auto&) {
             // Leaving and joining again makes c a new entry, so it misses this event. Reregister
             // in the case above moves c without taking it off the list first, and c keeps its
             // turn.
             c.Unregister();
             c.Register(kInputAllEvents);
         },
         "a:down b:down d:down"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        log.lines.clear();
        LoggingInput a("a", log), b("b", log), c("c", log), newcomer("new", log);
        // d lives on the heap so that b's handler can destroy it in the middle of the walk.
        auto d = std::make_unique<LoggingInput>("d", log);
        d->Register(kInputAllEvents);
        c.Register(kInputAllEvents);
        b.Register(kInputAllEvents);
        a.Register(kInputAllEvents);
        // The lambda holds references to this turn's locals. That works because b, which keeps the
        // lambda, dies with them.
        b.during = [&] { k.step(a, b, c, d, newcomer); };
        services.inputs.OfferMouseDown(0, 0, 0, 0);
        EXPECT_EQ(k.heard, log.joined());
    }
}

TEST_F(InputObjects, AnObjectLeavingDuringKeysOrTheTakenNoticeSkipsNobody) {
    // An object that leaves during its key does not cost the next one it.
    LoggingInput a("a", log), b("b", log), c("c", log);
    c.Register(kInputAllEvents);
    b.Register(kInputAllEvents);
    a.Register(kInputAllEvents);
    // a drops out while the walk stands on it. A walk by plain index would then step over b, which
    // has moved into a's place.
    a.during = [&] { a.Unregister(); };
    b.answer = 1;
    EXPECT_EQ(1, services.inputs.OfferKeyDown(0x41));
    EXPECT_EQ("a:keydown b:keydown c:taken5", log.joined());
    log.lines.clear();
    // A notified object leaving during its notice does not cost the next one.
    LoggingInput d("d", log);
    d.Register(kInputAllEvents);
    // Registering put d at the front. It has to come after c, so that c's leaving could cost d its
    // notice; the order becomes b, c, d. b still answers 1 and takes the key up.
    d.Reregister(0);
    c.during = [&] { c.Unregister(); };
    services.inputs.OfferKeyUp(0x41);
    EXPECT_EQ("b:keyup c:taken6 d:taken6", log.joined());
}

TEST_F(InputObjects, AnObjectMayDestroyItselfInItsHandler) {
    auto* selfish = new LoggingInput("self", log);
    LoggingInput after("after", log);
    after.Register(kInputAllEvents);
    selfish->Register(kInputAllEvents);
    selfish->answer = 1;
    // The handler owns the deletion, so the test must not delete the object again. Once the
    // handler returns, the list may use the answer but not the object, and it still has to tell
    // after.
    selfish->during = [selfish] { delete selfish; };
    EXPECT_EQ(1, services.inputs.OfferMouseDown(0, 0, 0, 0));
    EXPECT_EQ("self:down after:taken0", log.joined());
    EXPECT_EQ((std::vector<RInputObject*>{&after}), listed());
}

TEST_F(InputObjects, ObjectsOfADestroyedListAreNoLongerListed) {
    LoggingInput a("a", log);
    {
        RInputObjectList other;
        SetMainInputList(&other);
        a.Register(kInputAllEvents);
    }
    // The main list must be set back before a is used again, because the list it joined is gone. a
    // must hold no link to that one either, or Unregister would write into dead memory.
    SetMainInputList(&services.inputs);
    a.Unregister(); // must not reach the destroyed list
    a.Register(kInputIdle);
    EXPECT_EQ((std::vector<RInputObject*>{&a}), listed());
}

// 66 is 0x42, command and shift together are 6, and 'b' is 0x62, which gives 0x00620642 with the
// top byte left at zero.
TEST(KeyWords, PackTheKeyRecordFromTheLowByteUp) {
    wkxKeyInfo key;
    key.keyCode = 66;
    key.modifiers = kwkxModCommand | kwkxModShift;
    key.character = 'b';
    const wkxKeyWord w = wkxPackKeyWord(key);
    EXPECT_EQ(0x00620642u, w);
    EXPECT_EQ(66, KeyWordCode(w));
    EXPECT_EQ(6, KeyWordModifiers(w));
    EXPECT_EQ('b', KeyWordCharacter(w));
}

} // namespace
