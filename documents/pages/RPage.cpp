/*
 * Shares page data between pages on the same file and answers questions about the page from it. A
 * page looks its path up in one process-wide list: a match gains a use, anything else gets new
 * page data entered with one use. The destructor gives that use back, and the last one deletes the
 * data. The queries walk the page data's objects and give a neutral answer when there is no page
 * data.
 */
#include "documents/pages/RPage.h"

#include "documents/DocumentServices.h"
#include "documents/clipboard/ClipList.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "framework/global/globals.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace Pictorion {

namespace {

// The list owns the page data through this entry. An entry stays in the list only while its count
// is at least 1.
struct OpenEntry {
    RPageData* data;
    int32_t useCount;
};

// Every page data a page holds, with the number of pages on it.
std::list<OpenEntry>& OpenList() {
    // Made at the first call, so use during static initialisation does not depend on the order of
    // the source files.
    static std::list<OpenEntry> list;
    return list;
}

// Only A to Z change. Other bytes pass through, so accented letters that differ in case still
// compare as different.
std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The part after the last dot counts: "a.b.xyz" is tested as "xyz". An empty localized extension
// matches nothing, so a name ending in a dot is no template.
bool HasTemplateExtension(const fileSpec& path) {
    char name[1024] = {};
    if (path.getName(name, sizeof name) != 0) return false;
    const char* dot = std::strrchr(name, '.');
    const std::string extension = TemplateExtension().c_str();
    return dot && !extension.empty() && Lowered(dot + 1) == Lowered(extension);
}

// Only the direct parent is compared, so a picture in a subfolder of the template folder does not
// count.
bool InTemplateFolder(const fileSpec& path) {
    RDocumentServices* services = GetDocumentServices();
    fileSpec folder;
    if (!services || !services->GetDialogFolder(kTemplateDialogKind, &folder)) return false;
    if (!folder.isValid() || folder.exists() != 0) return false;
    char parent[2048] = {};
    if (path.getParentPath(parent, sizeof parent, fileEncodingPOSIX) != 0) return false;
    return fileSpec(parent, fileEncodingPOSIX).compare(folder) == 0;
}

} // namespace

tString TemplateExtension() {
    tString text;
    GetLocalizedString(text, "FileExtensions", "Template");
    return text;
}

// Looks at the page data's main file only; IsPathInUse also covers its temporary files.
RPageData* RPage::FindOpenPageData(const fileSpec& path) {
    for (const OpenEntry& entry : OpenList())
        if (entry.data->GetFile().compare(path) == 0) return entry.data;
    return nullptr;
}

int32_t RPage::UseCountOf(const RPageData* data) {
    for (const OpenEntry& entry : OpenList())
        if (entry.data == data) return entry.useCount;
    return 0;
}

// When the path is already open, fresh and savedState go unused, since the shared page data keeps
// its own state.
RPage::RPage(const fileSpec& path, RSlideShowDocument* document, int16_t slideNumber,
             const SlideSettings& settings, bool fresh, int16_t savedState)
    : document_(document), slideNumber_(slideNumber), settings_(settings) {
    if (RPageData* open = FindOpenPageData(path)) {
        for (OpenEntry& entry : OpenList())
            if (entry.data == open) ++entry.useCount;
        data_ = open;
        // A file changed outside gets its header read again; the loaded
        // objects stay.
        if (data_->File().HasChangedOnDisk(true)) {
            // The movies let go of the archive before the file closes, and Reopen needs the noted
            // state to bring them back. The file-open flag then follows Reopen's result.
            RReloadState state;
            data_->CloseForReload(&state);
            data_->SetFileOpen(data_->Reopen(state) == 0);
        }
        return;
    }
    template_ = HasTemplateExtension(path) || InTemplateFolder(path) ? 1 : 0;
    data_ = new RPageData(path, slideNumber != kNotASlide, fresh);
    if (!data_) return;
    // From here another page on the same path finds this data instead of making a second one for
    // the file.
    EnterPageData(data_);
    data_->SetSavedState(savedState);
}

// The clips go first, while the page's objects still exist. This happens for each page that
// closes, even when others keep the page data.
RPage::~RPage() {
    GetClipList().RemoveNonBitmapClips();
    ReleasePageData(data_);
}

void RPage::EnterPageData(RPageData* data) {
    if (data) OpenList().push_back({data, 1});
}

// A count of 2 drops to 1 and the data stays; a count of 1 drops to 0 and the data goes. Data that
// was never entered is left alone. The entry is erased before the delete, so a lookup made during
// the destructor cannot find data that is half gone.
void RPage::ReleasePageData(RPageData* data) {
    if (!data) return;
    auto& list = OpenList();
    auto it = std::find_if(list.begin(), list.end(),
                           [data](const OpenEntry& entry) { return entry.data == data; });
    if (it == list.end()) return;
    if (--it->useCount > 0) return;
    list.erase(it);
    delete data;
}

bool RPage::IsPathInUse(const fileSpec& path) {
    for (const OpenEntry& entry : OpenList()) {
        const RPageData& data = *entry.data;
        if (data.GetFile().compare(path) == 0) return true;
        for (const RPcnFile* temp : {data.GetSaveFile(), data.GetSoundFile()})
            if (temp && temp->Path().compare(path) == 0) return true;
    }
    return false;
}

int16_t RPage::GetNextObject(RIterator& it, RPageObject** out, uint32_t type) const {
    if (!data_) {
        if (out) *out = nullptr;
        return 0;
    }
    return data_->GetNextObject(it, out, type);
}

// Goes through MarkModified, so the objects' own changed flags stay as they are.
int16_t RPage::SetModified(int16_t value) {
    return data_ ? data_->MarkModified(value) : 0;
}

// The first moving thing found decides. A movie counts whatever its length, while the Flash and
// 3-D kinds count only if they have timing. Removed objects are skipped.
int16_t RPage::HasOnlyStillContent() {
    if (!data_) return 1;
    RPathAnimationsRegistry* paths = data_->GetPathAnimations();
    RIterator it;
    RPageObject* object = nullptr;
    while (data_->GetNextActiveObject(it, &object, kAnyObjectType)) {
        if (paths->Find(object)) return 0;
        const uint32_t type = object->GetType();
        if (type == kMoviePageObjectType) return 0;
        if (type == kFlashAnimationObjectType || type == kFlashObjectType ||
            type == k3DAnimationObjectType) {
            auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
            if (vector && vector->HasTiming()) return 0;
        }
    }
    return 1;
}

std::unique_ptr<tString> RPage::CollectText() const {
    if (!data_) return nullptr;
    std::vector<RTextPageObject*> texts;
    RIterator it;
    RPageObject* object = nullptr;
    while (data_->GetNextActiveObject(it, &object, kTextObjectType))
        if (auto* text = dynamic_cast<RTextPageObject*>(object)) texts.push_back(text);
    // By the editors' places, top first, then left (an object without an
    // editor by its bounds; the collection stops there).
    auto place = [](const RTextPageObject* text) {
        // Pairs compare by top first: a text at top 10, left 200 comes before one at top 20, left
        // 5. Equal places keep their stacking order through the stable sort.
        const dcRect r = text->GetEditor() ? text->GetEditor()->GetViewRect() : text->GetBounds();
        return std::pair<int, int>(r.top, r.left);
    };
    std::stable_sort(
        texts.begin(), texts.end(),
        [&](const RTextPageObject* a, const RTextPageObject* b) { return place(a) < place(b); });
    std::u16string all;
    for (RTextPageObject* text : texts) {
        // Ends the collection instead of skipping one text: "One", an empty text and "Two" give
        // "One ".
        if (!text->GetEditor()) break;
        const std::u16string words = text->GetEditor()->CopyTextUTF16();
        if (words.empty()) break;
        all += words;
        all += u' ';
    }
    if (all.empty()) return nullptr;
    return std::make_unique<tString>(std::make_shared<plat::String>(std::move(all)), true);
}

// The number is stored before the document is told and stays even if the document reports a
// failure. Telling without a document answers 1.
int32_t RPage::SetSlideNumber(int16_t number, bool tellDocument) {
    if (slideNumber_ == kNotASlide) return 0;
    const int16_t old = slideNumber_;
    slideNumber_ = number;
    if (tellDocument && document_) return document_->RenumberSlide(old, number);
    return tellDocument ? 1 : 0;
}

float RPage::GetDurationToNextSlide(uint8_t* advanceFlag) const {
    if (advanceFlag) *advanceFlag = settings_.advanceFlag;
    return settings_.interval;
}

void RPage::SetDurationToNextSlide(float seconds, uint8_t advanceFlag) {
    settings_.interval = seconds;
    settings_.advanceFlag = advanceFlag;
}

float RPage::GetDefaultSlideInterval() {
    RDocumentServices* services = GetDocumentServices();
    double seconds = 0;
    // Missing services count the same as a missing setting.
    if (!services || !services->GetUserNumber("Slide Show Interval", &seconds)) return 0;
    return float(seconds);
}

} // namespace Pictorion
