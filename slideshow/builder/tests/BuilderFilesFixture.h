#pragma once
// The slide-show builder over a real stage with its archive, the
// portfolio's slide show in a folder of the test's own, fake alerts and
// dialogs, the paint zone's file-error alert written down and answered in
// turn, a project writer that can be told to fail, and an application
// that hands what it is posted on to the builder, as the program does
// while the builder is current (the undo steps' messages reach it so).

#include "slideshow/builder/RPicker.h"

#include "interface/tests/BuilderFixture.h"
#include "slideshow/builder/tests/BuilderProbes.h"
#include "slideshow/builder/tests/PickerServices.h"

#include "documents/clipboard/ClipList.h"
#include "documents/pages/RPage.h"
#include "documents/users/RPortfolio.h"
#include "framework/text/RParamText.h"
#include "interface/scrollers/RBBitmapScroller.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "paintzone/PaintZoneServices.h"
#include "slideshow/document/RDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace builderfiles {

using namespace Pictorion;
namespace fs = std::filesystem;

// A code as the file-error alert is given it: four characters, or the number.
inline std::string codeText(int32_t code) {
    const auto c = uint32_t(code);
    const char text[5] = {char(c >> 24), char(c >> 16), char(c >> 8), char(c), 0};
    const bool letters = std::all_of(text, text + 4, [](char ch) { return ch >= ' ' && ch <= '~'; });
    return letters ? std::string(text) : std::to_string(code);
}

// The paint zone's services with only the file-error alert: each code
// with the "file" it names, answered in turn (0 once the answers run out).
class FileErrorAlert final : public RPaintZoneServices {
  public:
    void TellApplication(RMessage&) override {}
    RModule* GetCurrentModule() override { return nullptr; }
    RPage* GetCurrentPage() override { return nullptr; }
    void SetCurrentPage(std::unique_ptr<RPage>) override {}
    std::unique_ptr<RPage> CreateUntitledPage() override { return nullptr; }
    uint16_t GetOffscreenPort() override { return 0; }
    dcRect GetCanvasRect() override { return {}; }
    void AddMainWindowListener(CListener*) override {}
    void RemoveMainWindowListener(CListener*) override {}
    int16_t ReportFileError(int32_t code, int32_t) override {
        const plat::StringRef file = RParamText::Find("file");
        told.push_back(codeText(code) + " " + (file ? file->utf8() : std::string()));
        if (answers.empty()) return 0;
        const int16_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> told;
    std::deque<int16_t> answers;
};

// The application object: what it is posted goes to the open builder.
class ToTheBuilder final : public CListener {
  public:
    void ListenToMessage(RMessage& message, int value) override {
        if (RPicker* builder = RPicker::Current()) builder->ListenToMessage(message, value);
    }
};

struct Documents : pickertest::FakeDocuments {
    CListener* GetApplicationListener() override { return &toTheBuilder; }
    ToTheBuilder toTheBuilder;
};

class BuilderFiles : public buildertest::BuilderTest {
  protected:
    // A writer's code that throws the changed-on-disk exception instead.
    static constexpr int32_t kChangedOnDisk = -1;

    void SetUp() override {
        buildertest::BuilderTest::SetUp();
        SetSlideShowBuilderServices(nullptr);
        InstallSlideShowBuilderServices();
        previousDocuments = SetDocumentServices(&documents);
        previousPaintZone = SetPaintZoneServices(&fileErrors);
        folder = builderprobes::testFolder("daubery-builderfiles-");
        portfolio = std::make_unique<RPortfolio>(nullptr);
        host.alert = [this](const std::string& text, int16_t kind) {
            alerts.push_back(text + " " + std::to_string(kind));
            return next(answers);
        };
        host.chooseSaveFile = [this](const std::string& name) {
            saveDialogs.push_back(name);
            if (saveAs.empty()) return std::string();
            const std::string chosen = path(saveAs.front());
            saveAs.pop_front();
            return chosen;
        };
        host.chooseOpenFile = [this](int16_t) { return chosen; };
        host.isPicture = [](const fileSpec& file) { return fs::path(file.path()).extension() == ".dbx"; };
        host.thumbnail = [](const fileSpec&) { return static_cast<void*>(nullptr); };
        host.post = [this](uint32_t id, std::shared_ptr<void>, void*, int16_t value) {
            posted.push_back(std::to_string(id) + " " + std::to_string(value));
        };
        host.writeShow = [this](RDocument& show, const fileSpec& file, bool checkDisk) -> int32_t {
            if (writes.empty()) return show.SaveAs(file, checkDisk);
            const int32_t code = writes.front();
            writes.pop_front();
            if (code == kChangedOnDisk) throw REaselProject::ModifiedOutside(file);
            if (code == 0) return show.SaveAs(file, checkDisk);
            // A failing writer leaves the file it made.
            if (!fs::exists(file.path())) std::ofstream(file.path()) << "[Pages]\r";
            return code;
        };
        GetClipList().Clear();
        RPicker::ResetNewSlideDefaults();
    }
    void TearDown() override {
        picker.reset();
        GetClipList().Clear();
        RPicker::ResetNewSlideDefaults();
        portfolio.reset();
        SetPaintZoneServices(previousPaintZone);
        SetDocumentServices(previousDocuments);
        RemoveSlideShowBuilderServices();
        SetSlideShowBuilderServices(&builder);
        std::error_code error;
        fs::remove_all(folder, error);
        buildertest::BuilderTest::TearDown();
    }

    template <class T> static T next(std::deque<T>& queue) {
        if (queue.empty()) return T{};
        T value = queue.front();
        queue.pop_front();
        return value;
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    fileSpec spec(const std::string& name) const { return fileSpec(path(name).c_str(), fileEncodingPOSIX); }
    std::string picture(const std::string& name) {
        std::ofstream(path(name)) << "x";
        return path(name);
    }
    // The portfolio's new show with picture "n.dbx" as slide n (the
    // settings of each in turn, else the defaults), and the builder over
    // it with its strip.
    RDocument& show(std::initializer_list<int16_t> numbers, std::vector<SlideSettings> settings = {}) {
        closeBuilder();
        auto document = std::make_unique<RDocument>(spec("show.dbp"), true);
        document->SetNewProjectItems();
        size_t k = 0;
        for (int16_t n : numbers) {
            const SlideSettings s = k < settings.size() ? settings[k] : SlideSettings{};
            ++k;
            picture(std::to_string(n) + ".dbx");
            document->AddSlidePage(spec(std::to_string(n) + ".dbx"), n, s);
        }
        RDocument& made = *document;
        portfolio->SetDocument(document.release());
        open();
        return made;
    }
    // The builder made again over the portfolio's show.
    void open() {
        closeBuilder();
        picker = std::make_unique<RPicker>(host);
        picker->RebuildStrip();
    }
    // The builder gone, and the strip's images loaded again for the next
    // one, as its screen does when it opens.
    void closeBuilder() {
        if (!picker) return;
        picker.reset();
        ASSERT_GE(vdAnimLoad(buildertest::kStripLayout, 232, 0, false, -1), 0);
        ASSERT_GE(vdAnimLoad(buildertest::kPictureAnimation, 9, 0, true, -1), 0);
    }
    // A saved show "name" of pictures "n.dbx", in the portfolio.
    void savedShow(const std::string& name, std::initializer_list<int16_t> numbers) {
        RDocument document(spec(name), true);
        document.SetNewProjectItems();
        for (int16_t n : numbers) {
            picture(std::to_string(n) + ".dbx");
            document.AddSlidePage(spec(std::to_string(n) + ".dbx"), n, SlideSettings{});
        }
        ASSERT_EQ(document.SaveToFile(spec(name), false), 0);
        portfolio->AddEntry(std::make_unique<RPortfolioEntry>(spec(name), kUserDocumentType));
    }
    // The saved show opened in the builder, without changes.
    void openSaved(const std::string& name, std::initializer_list<int16_t> numbers) {
        savedShow(name, numbers);
        show({});
        ASSERT_EQ(picker->OpenProjectFile(spec(name), false), 0);
        ASSERT_FALSE(document().IsModified());
    }
    // Someone else writes to the file (it grows).
    void changeOnDisk(const std::string& name) { std::ofstream(path(name), std::ios::app) << "[Other]\rby=someone\r"; }
    RDocument& document() { return *picker->Document(); }
    std::string places() { return builderprobes::places(document()); }
    void select(int16_t cell) { picker->Strip()->SelectSlide(cell); }
    void say(uint32_t id, int16_t value = 0) {
        RMessage message(id, nullptr, value);
        picker->ListenToMessage(message, 0);
    }
    bool alerted(const std::string& part) const { return builderprobes::anyHas(alerts, part); }
    std::string trayNames() { return builderprobes::trayNames(*picker); }
    // The tray's entry of that name chosen, and what it posted delivered.
    void chooseOnTray(const std::string& name) {
        ASSERT_TRUE(builderprobes::chooseOnTray(*picker, name)) << name << " is not on the tray";
        run(50);
    }

    Documents documents;
    RDocumentServices* previousDocuments = nullptr;
    FileErrorAlert fileErrors;
    RPaintZoneServices* previousPaintZone = nullptr;
    fs::path folder;
    std::unique_ptr<RPortfolio> portfolio;
    RPicker::Host host;
    std::unique_ptr<RPicker> picker;
    std::vector<std::string> alerts, saveDialogs, posted;
    std::deque<int16_t> answers;
    // The save dialog's choices in turn (names in the folder); none: cancelled.
    std::deque<std::string> saveAs;
    std::string chosen;
    // The project writer's codes in turn; none: it writes.
    std::deque<int32_t> writes;
};

} // namespace builderfiles
